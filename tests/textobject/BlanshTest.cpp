/*
 * Tests of TTextObject's block text: each Write appends four lines, namely a rule of underscores,
 * a header line, the text and an end line. Read returns the block texts in turn and then
 * "#OUT_OF_TEXT#". WrittenAB builds the two-block object most cases start from. The cases cover
 * header content by CRC and TextType, how SetPosition, Write, Rewrite and Read move the position
 * and line index, size counting, line-break joining after a save and a load, and damaged, missing
 * or unreadable files.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "support/TestFiles.h"
#include "textobject/Textobject.h"

namespace quorrin {
namespace {

// The rule line that opens every block.
const std::string kRule(31, '_');

// Writes two one-character texts as blocks 0 and 1; crc and type are set before New so that both
// headers carry them.
TTextObject WrittenAB(bool crc = false, TTextTypes type = ttIndexed) {
  TTextObject object;
  object.CRC = crc;
  object.TextType = type;
  object.New(omWrite);
  object.Write("a");
  object.Write("b");
  return object;
}

// Collects texts until the marker Read returns past the last block; the marker itself is not
// collected.
std::vector<std::string> ReadUntilOutOfText(TTextObject& object) {
  std::vector<std::string> texts;
  for (std::string text; (text = object.Read()) != "#OUT_OF_TEXT#";) texts.push_back(text);
  return texts;
}

TEST(Blansh, TwoBlocksGiveEightLines) {
  TTextObject object = WrittenAB();
  // Four lines per block; after two writes the position is 2 and the line index 8, the end of the
  // list.
  EXPECT_EQ(object.Lines(), (std::vector<std::string>{kRule, "#H#E#A#D#E#R#0#0#", "a", "#E#N#D#",
                                                      kRule, "#H#E#A#D#E#R#0#1#", "b", "#E#N#D#"}));
  EXPECT_EQ(object.GetPosition(), 2);
  EXPECT_EQ(object.Count, 2);
  EXPECT_EQ(object.LineIndex(), 8);
}

TEST(Blansh, ReadAfterRewinding) {
  TTextObject object = WrittenAB();
  // Writing leaves the position at the end, so a read gives the marker at once.
  EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
  object.SetPosition(0);
  EXPECT_EQ(object.LineIndex(), 0);
  EXPECT_EQ(object.GetPosition(), 0);
  EXPECT_EQ(ReadUntilOutOfText(object), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(object.Messages(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(object.GetPosition(), 2);
  EXPECT_EQ(object.Count, 2);  // reading does not count
  object.SetPosition(1);
  EXPECT_EQ(object.Read(), "b");
}

struct HeaderCase {
  bool crc;
  TTextTypes type;
  std::string first;
  std::string second;
};

TEST(Blansh, Headers) {
  // CRC adds 128 to the type number (0 indexed, 1 plain, 2 unicode) and appends one more number;
  // only indexed headers carry the block index, so plain headers match for both blocks.
  const HeaderCase cases[] = {
      {false, ttIndexed, "#H#E#A#D#E#R#0#0#", "#H#E#A#D#E#R#0#1#"},
      {true, ttIndexed, "#H#E#A#D#E#R#128#0#943#", "#H#E#A#D#E#R#128#1#944#"},
      {false, ttPlain, "#H#E#A#D#E#R#1#", "#H#E#A#D#E#R#1#"},
      {true, ttPlain, "#H#E#A#D#E#R#129#861#", "#H#E#A#D#E#R#129#861#"},
      {false, ttUnicode, "#H#E#A#D#E#R#2#", "#H#E#A#D#E#R#2#"},
  };
  for (const auto& c : cases) {
    TTextObject object = WrittenAB(c.crc, c.type);
    EXPECT_EQ(object.Lines()[1], c.first);
    EXPECT_EQ(object.Lines()[5], c.second);
  }
}

TEST(Blansh, CheckSumOfBlockTwelve) {
  TTextObject object;
  object.CRC = true;
  object.New(omWrite);
  for (int i = 0; i <= 12; ++i) object.Write("t");
  EXPECT_EQ(object.Lines()[12 * 4 + 1], "#H#E#A#D#E#R#128#12#994#");
}

struct SizeCase {
  bool ascii_z;
  int align;
  int expected;
};

TEST(Blansh, Sizes) {
  // Two one-byte texts give 2; AsciiZ adds one byte to each, giving 4; alignment 4 rounds each
  // 2-byte text up to 4, giving 8; alignment 0 counts like 1.
  const SizeCase cases[] = {{false, 1, 2}, {true, 1, 4}, {true, 4, 8}, {false, 0, 2}};
  for (const auto& c : cases) {
    TTextObject object = WrittenAB();
    object.AsciiZ = c.ascii_z;
    object.TextAlign = c.align;
    EXPECT_EQ(object.GetSize(), c.expected) << c.ascii_z << " " << c.align;
    EXPECT_EQ(object.LineIndex(), 8);  // the walk does not move the dump
  }
}

struct JoinCase {
  bool linux_format;
  bool single_line;
  std::string text;
  int size;
};

TEST(Blansh, LineBreaksInMemoryAndAfterSavingAndLoading) {
  test::TempDir dir;
  const std::string path = dir / "form.txt";
  {
    TTextObject object;
    object.New(omWrite);
    // A text with CR LF inside stays a single entry of the line list until it is saved.
    object.Write("x\r\ny");
    object.SetPosition(0);
    object.LinuxFormat = true;
    object.SingleLine = true;
    EXPECT_EQ(object.Read(), "x\r\ny");  // one line of the list comes back as written
    object.SaveText(path);
  }
  // Saving splits it into file lines, each ended by CR LF.
  EXPECT_EQ(test::ReadFile(path), kRule + "\r\n#H#E#A#D#E#R#0#0#\r\nx\r\ny\r\n#E#N#D#\r\n");
  // Loaded, the block has the lines x and y. Read joins them with CR LF, with LF under
  // LinuxFormat, and with nothing under SingleLine whatever LinuxFormat says; GetSize counts the
  // joined text.
  const JoinCase cases[] = {{false, false, "x\r\ny", 4},
                            {true, false, "x\ny", 4},
                            {false, true, "xy", 2},
                            {true, true, "xy", 2}};
  for (const auto& c : cases) {
    TTextObject object;
    object.LinuxFormat = c.linux_format;
    object.SingleLine = c.single_line;
    ASSERT_TRUE(object.LoadText(path));
    EXPECT_EQ(object.Lines().size(), 5u);
    EXPECT_EQ(object.Count, 0);
    EXPECT_EQ(object.GetPosition(), 0);
    EXPECT_EQ(object.GetSize(), c.size);
    EXPECT_EQ(object.Read(), c.text);
    EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
  }
}

TEST(Blansh, SaveAndLoadRoundTrip) {
  test::TempDir dir;
  TTextObject object;
  object.CRC = true;
  object.New(omWrite);
  // The empty text still becomes a block of its own and reads back as empty.
  for (const std::string text : {"one", "", "three"}) object.Write(text);
  object.SaveText(dir / "form.txt");
  TTextObject loaded;
  ASSERT_TRUE(loaded.LoadText(dir / "form.txt"));
  EXPECT_EQ(loaded.Lines(), object.Lines());
  EXPECT_EQ(ReadUntilOutOfText(loaded), (std::vector<std::string>{"one", "", "three"}));
}

TEST(Blansh, Rewrite) {
  TTextObject object = WrittenAB();
  object.SetPosition(0);
  object.Rewrite("c");
  EXPECT_EQ(object.Lines()[1], "#H#E#A#D#E#R#0#0#");
  EXPECT_EQ(object.Lines()[2], "c");
  EXPECT_EQ(object.GetPosition(), 1);
  EXPECT_EQ(object.LineIndex(), 4);
  EXPECT_EQ(object.Count, 2);
  object.Rewrite("d");
  object.Rewrite("e");  // at the end of the list: a new block like Write
  EXPECT_EQ(object.Lines(), (std::vector<std::string>{kRule, "#H#E#A#D#E#R#0#0#", "c", "#E#N#D#",
                                                      kRule, "#H#E#A#D#E#R#0#1#", "d", "#E#N#D#",
                                                      kRule, "#H#E#A#D#E#R#0#2#", "e", "#E#N#D#"}));
  EXPECT_EQ(object.Count, 3);
}

TEST(Blansh, RewriteReplacesAllLinesOfALoadedText) {
  test::TempDir dir;
  test::WriteFile(dir / "form.txt",
                  kRule + "\r\nH\r\nx\r\ny\r\n#E#N#D#\r\n" + kRule + "\r\nH\r\nz\r\n#E#N#D#\r\n");
  TTextObject object;
  ASSERT_TRUE(object.LoadText(dir / "form.txt"));
  object.Rewrite("new");
  EXPECT_EQ(object.LineIndex(), 4);
  EXPECT_EQ(object.Read(), "z");
  object.SetPosition(0);
  EXPECT_EQ(object.Read(), "new");
}

TEST(Blansh, WriteAfterSetPositionInsertsInFront) {
  TTextObject object = WrittenAB();
  object.SetPosition(1);
  // Write at position 1 inserts a new block in front of b rather than replacing it.
  object.Write("x");
  object.SetPosition(0);
  EXPECT_EQ(ReadUntilOutOfText(object), (std::vector<std::string>{"a", "x", "b"}));
}

TEST(Blansh, SetPositionBeyondTheLastBlock) {
  TTextObject object = WrittenAB();
  object.SetPosition(0);
  object.SetPosition(5);
  EXPECT_EQ(object.LineIndex(), 8);
  EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
}

TEST(Blansh, SetPositionBeforeTheFirstBlockLandsOnIt) {
  TTextObject object = WrittenAB();
  object.SetPosition(-3);
  EXPECT_EQ(object.LineIndex(), 0);
  EXPECT_EQ(object.GetPosition(), 0);
  EXPECT_EQ(object.Read(), "a");
  object.Write("w");  // the index stays inside the list
  // 8 lines plus one new block of 4.
  EXPECT_EQ(object.Lines().size(), 12u);
}

TEST(Blansh, SetPositionOnAnEmptyDumpChangesNothing) {
  TTextObject object;
  // With no lines the position and line index stay 0, and the next Write still makes block 0.
  object.SetPosition(3);
  EXPECT_EQ(object.GetPosition(), 0);
  EXPECT_EQ(object.LineIndex(), 0);
  object.Write("a");
  EXPECT_EQ(object.Lines()[1], "#H#E#A#D#E#R#0#0#");
}

TEST(Blansh, BlockWithoutEndLineRunsToTheEnd) {
  test::TempDir dir;
  test::WriteFile(dir / "form.txt", kRule + "\nH\nx\ny");
  TTextObject object;
  ASSERT_TRUE(object.LoadText(dir / "form.txt"));
  // Without an end line the block takes every line to the end of the file; the LF-separated lines
  // come back joined with CR LF.
  EXPECT_EQ(object.Read(), "x\r\ny");
  EXPECT_EQ(object.LineIndex(), 4);
  EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
  EXPECT_EQ(object.GetSize(), 4);
  object.Write("w");
  // The write appends a four-line block after the four loaded lines.
  EXPECT_EQ(object.Lines().size(), 8u);
}

// The first block's end line is damaged, so its read runs on through the second block; going
// back to block 0 must still find the first block, however far the read went.
TEST(Blansh, RewindingAfterAReadThatRanIntoTheNextBlock) {
  test::TempDir dir;
  test::WriteFile(dir / "form.txt", kRule + "\nH\na\n#E#N#D%\n" + kRule + "\nH\nb\n#E#N#D#\n");
  TTextObject object;
  ASSERT_TRUE(object.LoadText(dir / "form.txt"));
  const std::string first = object.Read();
  // The first read starts with a and the damaged end line, and runs on into the second block.
  EXPECT_EQ(first.rfind("a\r\n#E#N#D%", 0), 0u);
  EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
  object.SetPosition(0);
  EXPECT_EQ(object.Read(), first);
  object.SetPosition(1);
  EXPECT_EQ(object.Read(), "b");
}

TEST(Blansh, LoadText) {
  test::TempDir dir;
  TTextObject object = WrittenAB();
  // A missing file gives false rather than raising.
  EXPECT_FALSE(object.LoadText(dir / "none.txt"));
  EXPECT_EQ(object.Lines().size(), 8u);  // left as it was
  test::WriteFile(dir / "form.txt", kRule + "\r\nH\r\nq\r\n#E#N#D#\r\n");
  EXPECT_TRUE(object.LoadText(dir / "form.txt"));
  EXPECT_EQ(object.Count, 0);
  EXPECT_EQ(object.GetPosition(), 0);
  EXPECT_TRUE(object.Messages().empty());
  EXPECT_EQ(object.Read(), "q");
}

TEST(Blansh, LoadTextOfAnUnreadablePathRaisesAndKeepsTheDump) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  TTextObject object = WrittenAB();
  // A directory path raises Error and leaves the lines as they were.
  EXPECT_THROW(object.LoadText(dir / "folder"), Error);
  EXPECT_EQ(object.Lines().size(), 8u);
}

TEST(Blansh, LoadTextInIniStyleNeverTouchesTheDumpFile) {
  test::TempDir dir;
  test::WriteFile(dir / "form.txt", kRule + "\r\nH\r\nq\r\n#E#N#D#\r\n");
  test::WriteFile(dir / "dump.txt", "[0x00000000]\r\nkeep\r\n");
  TTextObject object;
  object.TextStyle = IniStyle;
  object.TextType = ttUnicode;
  object.FileName = dir / "dump.txt";
  ASSERT_TRUE(object.LoadText(dir / "form.txt"));
  EXPECT_EQ(test::ReadFile(dir / "dump.txt"), "[0x00000000]\r\nkeep\r\n");
  // In IniStyle the read gives "#NO_TEXT#" for this loaded form and dump.txt stays untouched; back
  // in BlanshStyle the block text is read.
  EXPECT_EQ(object.Read(), "#NO_TEXT#");
  object.TextStyle = BlanshStyle;
  EXPECT_EQ(object.Read(), "q");
}

}  // namespace
}  // namespace quorrin
