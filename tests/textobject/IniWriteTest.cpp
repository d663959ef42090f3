/*
 * Tests how an INI-style dump is written through TTextObject. Each Write after New(omWrite)
 * appends a block made of a "[0x%08X]\r\n" head, the text, and "\r\n", numbered from a counter
 * that starts at 0 and that SetPosition can move. New itself leaves an existing file alone in byte
 * form, and the first Write replaces it. Later Writes append, and another New starts again from
 * block 0. The tests also cover the separation of read and write modes, the errors raised when the
 * dump cannot be created or written, and UTF-16LE dumps, whose byte order mark is written at New.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "support/TestFiles.h"
#include "textobject/IniTestSupport.h"

namespace quorrin {
namespace {

using test::Block;
using test::HeadLine;

// Holds the same bytes as the file in the next test, so those 53 bytes serve as a known
// three-block read input.
const std::string kThreeBlocks = Block(0, "a") + Block(1, "") + Block(2, "b\r\nc");

TEST(IniWrite, ThreeBlocksGiveTheFiftyThreeByteFile) {
  test::TempDir dir;
  TTextObject object = test::MainWindowTextObject(dir / "dump.txt");
  EXPECT_EQ(object.New(omWrite), 0);
  object.Write("a");
  object.Write("");
  object.Write("b\r\nc");
  const std::string bytes = test::ReadFile(object.FileName);
  // The three blocks take 14+1+2, 14+0+2 and 14+4+2 bytes, which add up to 17+16+20 = 53.
  EXPECT_EQ(bytes.size(), 53u);
  EXPECT_EQ(bytes, "[0x00000000]\r\na\r\n[0x00000001]\r\n\r\n[0x00000002]\r\nb\r\nc\r\n");
  EXPECT_EQ(object.Count, 3);
  EXPECT_EQ(object.GetPosition(), 3);  // in write mode: the number of the next block
}

TEST(IniWrite, FirstWriteReplacesLaterWritesAppend) {
  test::TempDir dir;
  TTextObject object = test::MainWindowTextObject(dir / "dump.txt");
  test::WriteFile(object.FileName, "old contents");
  // New alone does not touch the old file. It is only truncated by the first Write.
  object.New(omWrite);
  EXPECT_EQ(test::ReadFile(object.FileName), "old contents");
  object.Write("x");
  EXPECT_EQ(test::ReadFile(object.FileName), Block(0, "x"));
  object.Write("y");
  EXPECT_EQ(test::ReadFile(object.FileName), Block(0, "x") + Block(1, "y"));
  // A new dump over the same file starts from block 0 again.
  object.New(omWrite);
  object.Write("z");
  EXPECT_EQ(test::ReadFile(object.FileName), Block(0, "z"));
}

TEST(IniWrite, TextsAreWrittenByteForByte) {
  test::TempDir dir;
  TTextObject object = test::MainWindowTextObject(dir / "dump.txt");
  object.New(omWrite);
  // Lone CR, lone LF, high bytes and blanks reach the file unchanged, even though the helper sets
  // LinuxFormat.
  const std::string text = std::string("lone\rCR\nLF\xff\x80 ") + "\t";
  object.Write(text);
  EXPECT_EQ(test::ReadFile(object.FileName), Block(0, text));
}

TEST(IniWrite, SetPositionChoosesTheNextNumber) {
  test::TempDir dir;
  TTextObject object = test::MainWindowTextObject(dir / "dump.txt");
  object.New(omWrite);
  object.SetPosition(16);
  object.Write("p");
  // A negative position is written as its 32-bit two's complement, so -1 gives 0xFFFFFFFF.
  object.SetPosition(-1);
  object.Write("q");
  EXPECT_EQ(test::ReadFile(object.FileName), "[0x00000010]\r\np\r\n[0xFFFFFFFF]\r\nq\r\n");
}

TEST(IniWrite, RewriteAppendsLikeWrite) {
  test::TempDir dir;
  TTextObject object = test::MainWindowTextObject(dir / "dump.txt");
  object.New(omWrite);
  object.Write("a");
  // In write mode Rewrite adds a new numbered block instead of replacing the last one.
  object.Rewrite("b");
  EXPECT_EQ(test::ReadFile(object.FileName), Block(0, "a") + Block(1, "b"));
  EXPECT_EQ(object.Count, 2);
}

TEST(IniWrite, NothingIsWrittenInReadModeAndNothingReadInWriteMode) {
  test::TempDir dir;
  TTextObject object = test::MainWindowTextObject(dir / "dump.txt");
  test::WriteFile(object.FileName, kThreeBlocks);
  ASSERT_EQ(object.New(omRead), 0);
  // A Write in read mode changes neither the file nor Count.
  object.Write("x");
  EXPECT_EQ(test::ReadFile(object.FileName), kThreeBlocks);
  EXPECT_EQ(object.Count, 3);
  object.New(omWrite);
  // After New(omWrite) the read queries report missing text (the marker and -1), unlike a fresh
  // object, which reports out-of-text and a size of 0.
  EXPECT_EQ(object.Read(), "#NO_TEXT#");
  EXPECT_EQ(object.GetSize(), -1);
  EXPECT_EQ(object.GetCurrentLength(), -1);
}

TEST(IniWrite, DumpThatCannotBeCreatedRaises) {
  test::TempDir dir;
  TTextObject object = test::MainWindowTextObject(dir / "missing-dir/dump.txt");
  // In byte form New does not open the file, so the missing directory only surfaces at the first
  // Write.
  object.New(omWrite);
  try {
    object.Write("a");
    FAIL() << "no error raised";
  } catch (const Error& error) {
    EXPECT_TRUE(test::IsFailureText(error.what(), "Cannot create file " + object.FileName,
                                    std::errc::no_such_file_or_directory))
        << error.what();
  }
  // A failed Write leaves both the block count and the next number unchanged.
  EXPECT_EQ(object.Count, 0);
  EXPECT_EQ(object.GetPosition(), 0);
}

TEST(IniWrite, DumpThatCannotBeAppendedToRaises) {
  test::TempDir dir;
  TTextObject object = test::MainWindowTextObject(dir / "dump.txt");
  object.New(omWrite);
  object.Write("a");
  // Something else took the dump's place between two blocks.
  std::filesystem::remove(object.FileName);
  std::filesystem::create_directory(object.FileName);
  try {
    object.Write("b");
    FAIL() << "no error raised";
  } catch (const Error& error) {
    EXPECT_TRUE(test::IsFailureText(error.what(), "Cannot create file " + object.FileName,
                                    std::errc::is_a_directory))
        << error.what();
  }
  // Only the first, successful block is counted.
  EXPECT_EQ(object.Count, 1);
}

TEST(IniWrite, BlockThatDoesNotReachTheDiskRaises) {
  // /dev/full opens normally but fails every write with ENOSPC, which exercises the write error
  // rather than the open error.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TTextObject object = test::MainWindowTextObject("/dev/full");
  object.New(omWrite);
  try {
    object.Write("a");
    FAIL() << "no error raised";
  } catch (const Error& error) {
    EXPECT_TRUE(test::IsFailureText(error.what(), "Stream write error: /dev/full",
                                    std::errc::no_space_on_device))
        << error.what();
  }
  EXPECT_EQ(object.Count, 0);
}

TEST(IniWrite, UnicodeBlockKeepsTheByteOrderMark) {
  test::TempDir dir;
  TTextObject object = test::MainWindowTextObject(dir / "wide.txt");
  object.TextType = ttUnicode;
  object.New(omWrite);
  // The byte order mark FF FE is written by New itself, before any block.
  EXPECT_EQ(test::ReadFile(object.FileName), "\xFF\xFE");
  // When a UTF-16 text is given, the byte string is not written.
  object.Write("ignored", u"hi");
  const std::string block = test::Widen("[0x00000000]\r\n") + std::string("h\0i\0\r\0\n\0", 8);
  // The head takes 14 code units and "hi\r\n" takes 4, so 18 units give 36 bytes.
  EXPECT_EQ(block.size(), 36u);
  EXPECT_EQ(test::ReadFile(object.FileName), "\xFF\xFE" + block);
  // A null UTF-16 text gives an empty block: the head followed directly by CRLF.
  object.Write("", nullptr);
  EXPECT_EQ(test::ReadFile(object.FileName),
            "\xFF\xFE" + block + test::Widen("[0x00000001]\r\n") + std::string("\r\0\n\0", 4));
}

TEST(IniWrite, UnicodeWritesCodeUnitsLittleEndian) {
  test::TempDir dir;
  TTextObject object = test::MainWindowTextObject(dir / "wide.txt");
  object.TextType = ttUnicode;
  object.New(omWrite);
  object.Write("", u"\u00e9\u4e2d");
  const std::string bytes = test::ReadFile(object.FileName);
  // Skips the 2 mark bytes and the 28 head bytes. U+00E9 becomes E9 00 and U+4E2D becomes 2D 4E.
  EXPECT_EQ(bytes.substr(2 + 28, 4), std::string("\xE9\x00\x2D\x4E", 4));
}

TEST(IniWrite, UnicodeDumpThatCannotBeCreatedRaisesAtNew) {
  test::TempDir dir;
  TTextObject object = test::MainWindowTextObject(dir / "missing-dir/wide.txt");
  object.TextType = ttUnicode;
  // Because the mark is written at New, an unreachable Unicode dump raises there instead of at the
  // first Write.
  EXPECT_THROW(object.New(omWrite), Error);
}

}  // namespace
}  // namespace quorrin
