/*
 * Checks IniDumpWriter against TTextObject in write mode. The same texts go through both into
 * files in a fresh temporary directory, and the bytes must match for single, empty, line-break,
 * head-like and non-ASCII texts, and for many small or a few very large blocks. Further tests pin
 * the file handling: a writer given no block neither creates nor changes the file, and the first
 * block replaces old content. A writer destroyed without Finish still leaves its blocks, and both
 * writers fail with the same error text for a missing directory and for a file size limit.
 */
#include "textobject/IniDumpWriter.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"
#include "textobject/IniTestSupport.h"

namespace quorrin {
namespace {

// The dump the text object writes block by block, for comparison.
std::string WrittenByTextObject(const std::string& path, const std::vector<std::string>& texts) {
  TTextObject object = test::MainWindowTextObject(path);
  object.New(omWrite);
  for (const std::string& text : texts) object.Write(text);
  return test::ReadFile(path);
}

// Count is checked before Finish, so it must already equal the number of Write calls while blocks
// may still be unflushed; the file is read only after Finish.
std::string WrittenByDumpWriter(const std::string& path, const std::vector<std::string>& texts) {
  IniDumpWriter writer(path);
  for (const std::string& text : texts) writer.Write(text);
  EXPECT_EQ(writer.Count(), static_cast<std::int32_t>(texts.size()));
  writer.Finish();
  return test::ReadFile(path);
}

// Each text is its index in decimal followed by length copies of a letter cycling through a to z,
// e.g. i = 27 and length 3 give "27bbb", so swapped or lost blocks change the bytes.
std::vector<std::string> ManyTexts(int count, std::size_t length) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i)
    texts.push_back(std::to_string(i) + std::string(length, static_cast<char>('a' + i % 26)));
  return texts;
}

TEST(IniDumpWriter, GivesTheBytesOfTheTextObject) {
  const struct {
    const char* name;
    std::vector<std::string> texts;
  } cases[] = {
      {"one text", {"Hello"}},
      {"empty texts and line breaks", {"", "a\r\nb", "\r", "\n"}},
      {"heads and backslashes inside texts", {"[0x00000001]", "\\[0x", "x[0x[0x", "\xff\x80"}},
      {"more than a buffer of small blocks", ManyTexts(20000, 12)},
      {"blocks larger than the buffer", ManyTexts(3, 300000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    // Each case gets its own TempDir, so both output files start absent and neither run sees the
    // other's file.
    const std::string expected = WrittenByTextObject(dir / "object.txt", c.texts);
    EXPECT_EQ(WrittenByDumpWriter(dir / "writer.txt", c.texts), expected);
  }
}

TEST(IniDumpWriter, WithoutBlocksLeavesTheFileAsItWas) {
  test::TempDir dir;
  const std::string path = dir / "dump.txt";
  {
    IniDumpWriter writer(path);
    writer.Finish();
  }
  // With no Write before Finish, no file may appear at all.
  EXPECT_FALSE(std::filesystem::exists(path));
  test::WriteFile(path, "old dump");
  IniDumpWriter writer(path);
  writer.Finish();
  EXPECT_EQ(test::ReadFile(path), "old dump");
}

TEST(IniDumpWriter, FirstBlockReplacesAnOldFile) {
  test::TempDir dir;
  const std::string path = dir / "dump.txt";
  // The old content is far longer than the new dump, so any leftover tail would show if the first
  // block wrote into the old file instead of replacing it.
  test::WriteFile(path, std::string(100000, 'o'));
  EXPECT_EQ(WrittenByDumpWriter(path, {"x"}), test::Block(0, "x"));
}

// The inner braces end the writer's life without Finish, so the destructor alone must leave both
// blocks on disk.
TEST(IniDumpWriter, UnfinishedWriterStillLeavesItsBlocks) {
  test::TempDir dir;
  const std::string path = dir / "dump.txt";
  {
    IniDumpWriter writer(path);
    writer.Write("a");
    writer.Write("b");
  }
  EXPECT_EQ(test::ReadFile(path), test::Block(0, "a") + test::Block(1, "b"));
}

// Both writers give the same error for the same failure.
std::string ErrorOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

TEST(IniDumpWriter, FailsAsTheTextObjectDoes) {
  test::TempDir dir;
  const std::string missing_dir = dir / "missing/dump.txt";
  // 2000 texts of at least 41 bytes each come to over 80000 bytes of text alone, well past the
  // 50000-byte limit set below.
  const std::vector<std::string> texts = ManyTexts(2000, 40);
  EXPECT_TRUE(test::IsFailureText(ErrorOf([&] { WrittenByDumpWriter(missing_dir, texts); }),
                                  CannotCreateFile(missing_dir),
                                  std::errc::no_such_file_or_directory));
  EXPECT_TRUE(test::IsFailureText(ErrorOf([&] { WrittenByTextObject(missing_dir, texts); }),
                                  CannotCreateFile(missing_dir),
                                  std::errc::no_such_file_or_directory));

  const std::string object_path = dir / "object.txt";
  const std::string writer_path = dir / "writer.txt";
  std::string object_error, writer_error;
  {
    // The limit holds only inside these braces, so the later full write of whole.txt runs without
    // it.
    test::FileSizeLimit limit(50000);
    QUORRIN_REQUIRE_FILE_SIZE_LIMIT(limit);
    object_error = ErrorOf([&] { WrittenByTextObject(object_path, texts); });
    writer_error = ErrorOf([&] { WrittenByDumpWriter(writer_path, texts); });
  }
  EXPECT_TRUE(
      test::IsFailureText(object_error, StreamWriteError(object_path), std::errc::file_too_large))
      << object_error;
  EXPECT_TRUE(
      test::IsFailureText(writer_error, StreamWriteError(writer_path), std::errc::file_too_large))
      << writer_error;
  // What reached the disk is a beginning of the whole dump, never more than the disk holds.
  const std::string whole = WrittenByTextObject(dir / "whole.txt", texts);
  // The writer's partial file must be a leading slice of what the text object writes without a
  // limit.
  const std::string written = test::ReadFile(writer_path);
  EXPECT_LE(written.size(), 50000u);
  EXPECT_EQ(written, whole.substr(0, written.size()));
}

}  // namespace
}  // namespace quorrin
