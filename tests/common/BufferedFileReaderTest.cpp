#include "common/BufferedFileReader.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "support/TestFiles.h"

namespace quorrin {
namespace {

class BufferedFileReaderTest : public ::testing::Test {
 protected:
  BufferedFileReaderTest() { test::WriteFile(dir / "data", "0123456789abcdefghij"); }

  test::TempDir dir;
};

// A 4-byte buffer, so that most reads span several fills, forwards and backwards.
TEST_F(BufferedFileReaderTest, ReadsAnyRangeThroughASmallBuffer) {
  FileStream file(dir / "data", FileStream::Mode::Read);
  BufferedFileReader reader(file, 4);
  const struct {
    std::int64_t offset;
    std::size_t count;
    std::string expected;
  } cases[] = {
      {0, 3, "012"},
      {3, 2, "34"},
      {2, 9, "23456789a"},
      {0, 1, "0"},
      {19, 1, "j"},
      {5, 0, ""},
      {0, 20, "0123456789abcdefghij"},
  };
  for (const auto& c : cases) {
    std::string got(c.count, '?');
    reader.ReadAt(c.offset, got.data(), c.count);
    EXPECT_EQ(got, c.expected) << "at " << c.offset;
  }
}

TEST_F(BufferedFileReaderTest, CopiesRangesIntoAnotherFile) {
  FileStream file(dir / "data", FileStream::Mode::Read);
  FileStream out(dir / "out", FileStream::Mode::Create);
  BufferedFileReader reader(file, 4);
  reader.CopyTo(10, 7, out);
  reader.CopyTo(1, 2, out);
  reader.CopyTo(0, 0, out);
  out.Close();
  EXPECT_EQ(test::ReadFile(dir / "out"), "abcdefg12");
}

TEST_F(BufferedFileReaderTest, ReadingPastTheEndNamesTheFile) {
  FileStream file(dir / "data", FileStream::Mode::Read);
  FileStream out(dir / "out", FileStream::Mode::Create);
  BufferedFileReader reader(file, 4);
  char bytes[4];
  for (const auto& attempt : std::vector<std::function<void()>>{
           [&] { reader.ReadAt(18, bytes, 4); },
           [&] { reader.ReadAt(25, bytes, 1); },
           [&] { reader.CopyTo(15, 6, out); },
       }) {
    try {
      attempt();
      FAIL() << "read past the end";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "Stream read error: " + (dir / "data"));
    }
  }
}

}  // namespace
}  // namespace quorrin
