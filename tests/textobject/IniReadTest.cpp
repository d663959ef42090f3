/*
 * Checks how TTextObject in read mode parses a dump in which each block is a head such as
 * "[0x00000001]" on its own line followed by its text. The IniRead fixture writes the bytes to a
 * temporary file, loads them with the main window's settings and keeps New's status. The tests
 * then inspect block count, keys, texts, positions and sizes. Together they fix the behaviour on
 * missing or unreadable files, on numbering gaps with and without NoErrors, and on heads that are
 * damaged, lower case, cut off or hidden behind a zero byte, for both ANSI and UTF-16LE dumps.
 */
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "support/TestFiles.h"
#include "textobject/IniTestSupport.h"

namespace quorrin {
namespace {

using test::Block;
using test::HeadLine;

// 17 + 16 + 20 bytes: each head line is 14 bytes and each text is followed by CR LF, giving the 53
// bytes BufferSize reports.
const std::string kThreeBlocks = Block(0, "a") + Block(1, "") + Block(2, "b\r\nc");

class IniRead : public ::testing::Test {
 protected:
  // Loads bytes as a dump with the main window's settings.
  TTextObject Load(const std::string& bytes, bool no_errors = true) {
    test::WriteFile(path_, bytes);
    TTextObject object = test::MainWindowTextObject(path_);
    object.NoErrors = no_errors;
    status_ = object.New(omRead);
    return object;
  }
  std::vector<std::string> ReadAll(TTextObject& object) {
    std::vector<std::string> texts;
    for (int i = 0; i < object.Count; ++i) texts.push_back(object.Read());
    return texts;
  }

  test::TempDir dir_;
  std::string path_ = dir_ / "dump.txt";
  // Stays -1 until Load runs, so a test reading it without loading sees no success.
  int status_ = -1;
};

struct LineEndCase {
  bool linux_format;
  bool single_line;
  std::string third;
};

// LinuxFormat and SingleLine are set after New, so they act when Read converts a text, not while
// the dump is parsed.
TEST_F(IniRead, ThreeBlockDumpUnderEachLineEndSetting) {
  const LineEndCase cases[] = {
      {true, false, "b\nc"}, {false, false, "b\r\nc"}, {false, true, "bc"}, {true, true, "bc"}};
  for (const auto& c : cases) {
    TTextObject object = Load(kThreeBlocks);
    object.LinuxFormat = c.linux_format;
    object.SingleLine = c.single_line;
    ASSERT_EQ(status_, 0);
    EXPECT_EQ(object.Count, 3);
    EXPECT_EQ(object.BufferSize(), 53u);
    std::vector<int> positions;
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) {
      positions.push_back(object.GetPosition());
      texts.push_back(object.Read());
    }
    positions.push_back(object.GetPosition());
    // The position is the block number, and after the last block it is the closing key 3.
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "", c.third}))
        << "LinuxFormat " << c.linux_format << " SingleLine " << c.single_line;
    EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
    EXPECT_EQ(object.GetPosition(), 3);
  }
}

TEST_F(IniRead, KeysOfTheBlocksAndTheClosingKey) {
  TTextObject object = Load(kThreeBlocks);
  EXPECT_EQ(object.Lines(),
            (std::vector<std::string>{"0x00000000", "0x00000001", "0x00000002", "0x00000003"}));
}

TEST_F(IniRead, Sizes) {
  TTextObject object = Load(kThreeBlocks);
  // Each text counts as read with LF line ends plus one terminator: "a" gives 2, "" gives 1 and
  // "b\r\nc" read as "b\nc" gives 4.
  EXPECT_EQ(object.GetSize(), 7);  // 2 + 1 + 4
  object.TextAlign = 4;
  // With TextAlign 4 each of the three sizes is rounded up to 4, giving 4 + 4 + 4.
  EXPECT_EQ(object.GetSize(), 12);
  object.TextAlign = 1;
  std::vector<int> lengths;
  for (int i = 0; i < 3; ++i) {
    lengths.push_back(object.GetCurrentLength());
    object.Read();
  }
  EXPECT_EQ(lengths, (std::vector<int>{2, 1, 4}));
  // Past the last block there is nothing to measure, so -1 is returned instead of a length.
  EXPECT_EQ(object.GetCurrentLength(), -1);  // past the last block
  EXPECT_EQ(object.GetSize(), 7);            // reading does not change it
}

TEST_F(IniRead, ReadsTheFileWrittenByTheWriter) {
  TTextObject writer = test::MainWindowTextObject(path_);
  // CR LF ends are kept on reading, so "two\r\nlines" and "\r\n" must come back byte for byte.
  writer.LinuxFormat = false;
  writer.New(omWrite);
  const std::vector<std::string> texts = {"first", "", "two\r\nlines", " padded ", "\r\n", "x]"};
  for (const auto& text : texts) writer.Write(text);
  writer.New(omRead);
  EXPECT_EQ(writer.Count, static_cast<int>(texts.size()));
  EXPECT_EQ(ReadAll(writer), texts);
}

TEST_F(IniRead, MissingFile) {
  TTextObject object = test::MainWindowTextObject(dir_ / "none.txt");
  // The failed load is reported through the return value and Status, not by throwing.
  EXPECT_EQ(static_cast<std::uint32_t>(object.New(omRead)), 0x80000000u);
  EXPECT_EQ(object.Status(), FileMissing);
  EXPECT_EQ(object.Count, 0);
  EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
  // Safe values after a failed load: no size, the position as it stands.
  EXPECT_EQ(object.GetSize(), -1);
  EXPECT_EQ(object.GetCurrentLength(), -1);
  EXPECT_EQ(object.GetPosition(), 0);
  // With nothing loaded, no block number matches, so the position stays 0.
  object.SetPosition(5);
  EXPECT_EQ(object.GetPosition(), 0);
}

TEST_F(IniRead, MissingFileForgetsTheDumpLoadedBefore) {
  TTextObject object = Load(kThreeBlocks);
  object.Read();
  object.FileName = dir_ / "none.txt";
  object.New(omRead);
  EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
  EXPECT_EQ(object.GetPosition(), 0);
  // Unlike an empty dump, which still has its closing key, a failed load leaves no keys at all.
  EXPECT_TRUE(object.Lines().empty());
}

TEST_F(IniRead, FileThatExistsButCannotBeReadRaises) {
  // A directory named like a dump exists but cannot be read as a file, which must throw instead of
  // reporting FileMissing.
  std::filesystem::create_directory(dir_ / "folder.txt");
  TTextObject object = test::MainWindowTextObject(dir_ / "folder.txt");
  try {
    object.New(omRead);
    FAIL() << "no error raised";
  } catch (const Error& error) {
    EXPECT_TRUE(test::IsFailureText(error.what(), "Cannot open file " + object.FileName,
                                    std::errc::is_a_directory))
        << error.what();
  }
  EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
}

TEST_F(IniRead, NumberingGapWithoutNoErrors) {
  const std::string dump = Block(0, "a") + Block(1, "b") + Block(3, "d");
  TTextObject object = Load(dump, false);
  // Without NoErrors a gap fails the whole load: every Read gives "#OUT_OF_TEXT#" although Count
  // still reports 3 blocks.
  EXPECT_EQ(static_cast<std::uint32_t>(status_), 0x40000000u);
  EXPECT_EQ(object.Messages(), std::vector<std::string>{"Block 0x00000002 not found!"});
  EXPECT_EQ(object.Count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
  EXPECT_EQ(object.GetSize(), -1);
  EXPECT_EQ(object.GetCurrentLength(), -1);
  EXPECT_EQ(object.GetPosition(), 0);
  object.SetPosition(3);
  EXPECT_EQ(object.GetPosition(), 0);
  EXPECT_EQ(object.BufferSize(), 0u);  // the buffer is released
}

TEST_F(IniRead, NumberingGapWithNoErrors) {
  const std::string dump = Block(0, "a") + Block(1, "b") + Block(3, "d");
  TTextObject object = Load(dump, true);
  EXPECT_EQ(status_, 0);
  EXPECT_TRUE(object.Messages().empty());
  std::vector<int> positions;
  std::vector<std::string> texts;
  for (int i = 0; i < 3; ++i) {
    positions.push_back(object.GetPosition());
    texts.push_back(object.Read());
  }
  positions.push_back(object.GetPosition());
  // Positions follow block numbers, so the missing 2 is skipped and reading block 3 moves to the
  // closing key 4.
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 3, 4}));
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "d"}));
}

TEST_F(IniRead, BlocksFiveAndSixReportBlockZero) {
  TTextObject object = Load(Block(5, "e") + Block(6, "f"), false);
  // Numbering is expected to start at 0, so the first missing number reported is 0, not 7.
  EXPECT_EQ(object.Messages(), std::vector<std::string>{"Block 0x00000000 not found!"});
  EXPECT_EQ(object.Status(), NumberingGap);
}

TEST_F(IniRead, EmptyDump) {
  TTextObject object = Load("");
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(object.Count, 0);
  // An empty dump still has its closing key, and its size is 0 instead of the -1 of a failed load.
  EXPECT_EQ(object.Lines(), std::vector<std::string>{"0x00000000"});
  EXPECT_EQ(object.GetPosition(), 0);
  EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
  EXPECT_EQ(object.GetSize(), 0);
}

TEST_F(IniRead, HeadInsideATextStartsAFurtherBlock) {
  TTextObject object = Load(Block(0, "see [0x00000001] here") + Block(1, "z"));
  EXPECT_EQ(object.Count, 3);
  // The text before the false head loses the character in front of it; the false block and
  // the real block 1 share a number, so the first of them reads empty.
  EXPECT_EQ(ReadAll(object), (std::vector<std::string>{"see", "", "z"}));
}

TEST_F(IniRead, NonCanonicalHeadsReadAsNoText) {
  // Lower-case "a" and the short "[0x2]" still count as heads, but their texts are looked up by
  // the canonical upper-case eight-digit form.
  const std::string dump = Block(0, "a") + "[0x0000000a]\r\nb\r\n" + "[0x2]\r\nc\r\n";
  TTextObject object = Load(dump);
  object.LinuxFormat = false;
  EXPECT_EQ(object.Count, 3);
  EXPECT_EQ(object.Lines(),
            (std::vector<std::string>{"0x00000000", "0x0000000A", "0x00000002", "0x00000003"}));
  // Block 0 runs on to the end: the head after it is never found in canonical form.
  EXPECT_EQ(ReadAll(object), (std::vector<std::string>{"a\r\n[0x0000000a]\r\nb\r\n[0x2]\r\nc",
                                                       "#NO_TEXT#", "#NO_TEXT#"}));
  EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
}

TEST_F(IniRead, ShortHeadHidesAHeadRightBehindIt) {
  // The scan resumes twelve bytes into a head, past the start of the next one.
  TTextObject object = Load("[0x0]\r\n" + Block(1, "b"));
  // The head of block 1 starts seven bytes in, inside the twelve skipped, so only one block is
  // counted, and "[0x0]" is not canonical, so its text reads "#NO_TEXT#".
  EXPECT_EQ(object.Count, 1);
  EXPECT_EQ(object.Lines(), (std::vector<std::string>{"0x00000000", "0x00000001"}));
  EXPECT_EQ(object.Read(), "#NO_TEXT#");
}

TEST_F(IniRead, ZeroByteHidesTheHeadsAfterIt) {
  const std::string dump = Block(0, "a") + std::string(1, '\0') + Block(1, "b");
  TTextObject object = Load(dump);
  EXPECT_EQ(object.Count, 1);
  // The whole file is loaded, but the scan for heads and text ends at the zero byte, so GetSize
  // counts only "a" plus its terminator.
  EXPECT_EQ(object.BufferSize(), dump.size());
  EXPECT_EQ(object.Read(), "a");
  EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
  EXPECT_EQ(object.GetSize(), 2);
}

TEST_F(IniRead, ZeroByteInsideAHeadHidesTheHeadsAfterIt) {
  // The scan resumes twelve bytes into a head, which here is behind the zero byte.
  TTextObject object = Load("[0x" + std::string(1, '\0') + "]\r\n" + Block(1, "b"));
  EXPECT_EQ(object.Count, 1);
  EXPECT_EQ(object.Lines(), (std::vector<std::string>{"0x00000000", "0x00000001"}));
  EXPECT_EQ(object.Read(), "#NO_TEXT#");
}

TEST_F(IniRead, NeighbouringBlocksWithTheSameNumber) {
  // Both heads share the key 0, so the first text reads empty and the closing key becomes 1.
  TTextObject object = Load(Block(0, "a") + Block(0, "b"));
  EXPECT_EQ(object.Count, 2);
  std::vector<int> positions;
  std::vector<std::string> texts;
  for (int i = 0; i < 2; ++i) {
    positions.push_back(object.GetPosition());
    texts.push_back(object.Read());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"", "b"}));
  EXPECT_EQ(positions, (std::vector<int>{0, 0}));
  EXPECT_EQ(object.GetPosition(), 1);
}

TEST_F(IniRead, SetPositionMovesToABlockByNumber) {
  TTextObject object = Load(Block(0, "a") + Block(1, "b") + Block(3, "d"));
  object.SetPosition(3);
  EXPECT_EQ(object.GetPosition(), 3);
  EXPECT_EQ(object.Read(), "d");
  object.SetPosition(1);
  EXPECT_EQ(object.Read(), "b");
  // Asking for a number with no block leaves the position where it was, here 3.
  object.SetPosition(2);  // no such block: the position stays
  EXPECT_EQ(object.GetPosition(), 3);
  object.SetPosition(4);  // the closing key
  EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
  object.SetPosition(0);
  EXPECT_EQ(object.Read(), "a");
}

TEST_F(IniRead, TextsWithoutLineEnds) {
  // A hand-edited dump whose last text lost its line end, and a block without any text.
  TTextObject object = Load(Block(0, "a") + HeadLine(1) + HeadLine(2) + "c");
  object.LinuxFormat = false;
  EXPECT_EQ(ReadAll(object), (std::vector<std::string>{"a", "", "c"}));
}

TEST_F(IniRead, DumpEndingInsideAHead) {
  for (const std::string tail : {"[0x", "[0x0000000", "[0x00000001", "[0x00000001]"}) {
    // Every cut-off tail is still counted as a second block, and reading both blocks ends with
    // "#OUT_OF_TEXT#".
    TTextObject object = Load(Block(0, "a") + tail);
    EXPECT_EQ(object.Count, 2) << tail;
    std::vector<std::string> texts = ReadAll(object);
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
  }
}

struct HeadNumberCase {
  std::string head;
  std::string key;
};

// "[0x" is read like the unsigned "%X" conversion; no digit at all gives block 0 and more
// than eight digits keep the last eight.
TEST_F(IniRead, BlockNumberOfAHead) {
  // For example "[0x123456789]" keeps 23456789, "[0x-1]" wraps to FFFFFFFF as an unsigned
  // conversion does, "[0x 1F]" skips the space and "[0x0x12]" takes the second prefix.
  const HeadNumberCase cases[] = {
      {"[0x0000001A]", "0x0000001A"},
      {"[0x1a]", "0x0000001A"},
      {"[0x]", "0x00000000"},
      {"[0xZZ]", "0x00000000"},
      {"[0x", "0x00000000"},
      {"[0x123456789]", "0x23456789"},
      {"[0xFFFFFFFFFFFF]", "0xFFFFFFFF"},
      {"[0x 1F]", "0x0000001F"},
      {"[0x-1]", "0xFFFFFFFF"},
      {"[0x0x12]", "0x00000012"},
      {"[0x+7]", "0x00000007"},
      {"[0x0xZ]", "0x00000000"},
  };
  for (const auto& c : cases) {
    TTextObject object = Load(c.head + "\r\ntext\r\n");
    ASSERT_EQ(object.Count, 1) << c.head;
    EXPECT_EQ(object.Lines()[0], c.key) << c.head;
  }
}

TEST_F(IniRead, ManyDigitsAfterTheHead) {
  // The 100000 digits clamp to FFFFFFFF without breaking the scan, and the canonical block 0 after
  // them still reads "a".
  TTextObject object = Load("[0x" + std::string(100000, 'f') + "]\r\n" + Block(0, "a"));
  EXPECT_EQ(object.Count, 2);
  EXPECT_EQ(object.Lines()[0], "0xFFFFFFFF");
  EXPECT_EQ(object.Read(), "#NO_TEXT#");
  EXPECT_EQ(object.Read(), "a");
}

TEST_F(IniRead, HostileDumpReadsEveryBlock) {
  // Lower-case heads: no head is ever found in canonical form.
  std::string dump;
  const int blocks = 20000;
  for (int i = 0; i < blocks; ++i) {
    char head[32];
    // Lower-case %08x puts the letter a in every key, so each head is counted but none matches its
    // canonical key.
    std::snprintf(head, sizeof head, "[0x%08x]\r\nt\r\n", i + 0xA0000);
    dump += head;
  }
  TTextObject object = Load(dump);
  ASSERT_EQ(object.Count, blocks);
  int no_text = 0;
  for (const auto& text : ReadAll(object)) no_text += text == "#NO_TEXT#";
  // Every block is still counted and read, each as "#NO_TEXT#".
  EXPECT_EQ(no_text, blocks);
}

TEST_F(IniRead, UnicodeBlockReadsWithItsLineEndAndAZero) {
  // The dump is read the same with and without the FF FE byte order mark in front.
  for (const std::string& mark : {std::string("\xFF\xFE"), std::string()}) {
    const std::string dump =
        mark + test::Widen("[0x00000000]\r\n") + std::string("h\0i\0\r\0\n\0", 8);
    TTextObject object = Load(dump);
    // TextType is set after the first load, so New is called again to parse the bytes as UTF-16LE.
    object.TextType = ttUnicode;
    ASSERT_EQ(object.New(omRead), 0);
    EXPECT_EQ(object.Count, 1);
    // A UTF-16LE text comes back as raw bytes with its CR LF and one extra zero byte at the end.
    EXPECT_EQ(object.Read(), std::string("h\0i\0\r\0\n\0\0", 9)) << "mark " << mark.size();
    EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
    EXPECT_EQ(object.GetPosition(), 1);
  }
}

TEST_F(IniRead, UnicodeRoundTrip) {
  TTextObject object = test::MainWindowTextObject(path_);
  object.TextType = ttUnicode;
  object.New(omWrite);
  // The first argument is left empty, so the wide text alone is written, and nullptr writes an
  // empty text.
  object.Write("", u"one");
  object.Write("", nullptr);
  object.Write("", u"t\r\nwo");
  ASSERT_EQ(object.New(omRead), 0);
  EXPECT_EQ(object.Count, 3);
  EXPECT_EQ(object.Lines(),
            (std::vector<std::string>{"0x00000000", "0x00000001", "0x00000002", "0x00000003"}));
  EXPECT_EQ(object.Read(), test::Widen("one\r\n") + std::string(1, '\0'));
  EXPECT_EQ(object.Read(), test::Widen("\r\n") + std::string(1, '\0'));
  EXPECT_EQ(object.Read(), test::Widen("t\r\nwo\r\n") + std::string(1, '\0'));
  EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
  // Moving back to block 1 must give the same bytes as the first read.
  object.SetPosition(1);
  EXPECT_EQ(object.Read(), test::Widen("\r\n") + std::string(1, '\0'));
}

TEST_F(IniRead, UnicodeGapsAndDamagedHeads) {
  // Block 2 is missing; the last head has no line end and the file an odd size.
  const std::string dump = test::Widen("[0x00000000]\r\na\r\n[0x00000001]\r\n[0x3") + "\x01";
  // Loaded as ANSI first, then reloaded below as UTF-16LE with NoErrors off, so the gap is
  // reported.
  TTextObject object = Load(dump, false);
  object.TextType = ttUnicode;
  object.NoErrors = false;
  EXPECT_EQ(static_cast<std::uint32_t>(object.New(omRead)), NumberingGap);
  EXPECT_EQ(object.Messages(), std::vector<std::string>{"Block 0x00000002 not found!"});
  EXPECT_EQ(object.Count, 3);
  EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
  object.NoErrors = true;
  // With NoErrors the gap is ignored, and the text-less block 1 and the cut-off block 3 each read
  // as a single zero byte.
  ASSERT_EQ(object.New(omRead), 0);
  EXPECT_EQ(object.Read(), test::Widen("a\r\n") + std::string(1, '\0'));
  EXPECT_EQ(object.Read(), std::string(1, '\0'));
  EXPECT_EQ(object.Read(), std::string(1, '\0'));
  EXPECT_EQ(object.GetSize(), -1);  // sizes are not measured on UTF-16LE dumps
}

}  // namespace
}  // namespace quorrin
