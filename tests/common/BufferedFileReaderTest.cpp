/*
 * Checks that BufferedFileReader returns and copies the exact bytes of any range of a FileStream,
 * however the range meets its buffer. It also checks that reading or copying past the source's
 * end, or onto an output that cannot grow, throws an Error naming the file at fault. Outputs are
 * compared only after Close, once buffered writes have reached the disk.
 */
#include "common/BufferedFileReader.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "support/FileSizeLimit.h"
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
    // Prefilled with '?' so any byte the reader leaves unwritten shows. The range from 2 to 10 is
    // 9 bytes, so it needs at least three 4-byte buffer fills.
    std::string got(c.count, '?');
    reader.ReadAt(c.offset, got.data(), c.count);
    EXPECT_EQ(got, c.expected) << "at " << c.offset;
  }
}

// Ranges that follow each other are read a buffer at a time; ranges visited out of file order
// cost what they hold (at least a page each), never a whole buffer apiece.
TEST(BufferedFileReaderOrderTest, ReadsWhatOutOfOrderRangesHoldNotABufferEach) {
  test::TempDir dir;
  constexpr int kAreas = 64;
  constexpr std::size_t kArea = 8192;
  std::string data;
  for (std::size_t i = 0; i < kAreas * kArea; ++i)
    data += static_cast<char>('a' + (i * 13 + i / 977) % 26);
  test::WriteFile(dir / "areas", data);
  std::vector<int> in_order(kAreas), shuffled(kAreas);
  for (int i = 0; i < kAreas; ++i) {
    in_order[static_cast<std::size_t>(i)] = i;
    // Multiplying by 37 modulo 64 visits every area once: 1 gives 37, 2 gives 10, 3 gives 47.
    shuffled[static_cast<std::size_t>(i)] = (i * 37) % kAreas;  // 37 is prime to 64
  }
  const struct {
    const char* name;
    const std::vector<int>& order;
    std::int64_t most_read;
  } cases[] = {
      {"in file order", in_order, static_cast<std::int64_t>(data.size())},
      {"shuffled", shuffled, static_cast<std::int64_t>(data.size())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileStream file(dir / "areas", FileStream::Mode::Read);
    BufferedFileReader reader(file, 1 << 16);  // an eighth of the file
    for (const int area : c.order) {
      std::string got(kArea, '?');
      const auto offset = static_cast<std::int64_t>(static_cast<std::size_t>(area) * kArea);
      reader.ReadAt(offset, got.data(), kArea);
      ASSERT_EQ(got, data.substr(static_cast<std::size_t>(offset), kArea)) << "area " << area;
    }
    // Both cases allow at most the file's 524288 bytes. If each of the 64 shuffled areas filled a
    // whole 65536-byte buffer, the reader would read 4194304 bytes and fail here.
    EXPECT_LE(reader.BytesRead(), c.most_read);
  }
}

TEST_F(BufferedFileReaderTest, CopiesRangesIntoAnotherFile) {
  FileStream file(dir / "data", FileStream::Mode::Read);
  FileStream out(dir / "out", FileStream::Mode::Create);
  BufferedFileReader reader(file, 4);
  // Offsets 10 to 16 hold "abcdefg" and offsets 1 to 2 hold "12". The zero-length copy adds
  // nothing, so the output is the two ranges joined in call order.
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
  // Reading 4 bytes from 18 and copying 6 from 15 both end at offset 21, past the 20-byte file,
  // and offset 25 starts beyond it. Each attempt must throw with the source's path, not the
  // output's.
  for (const auto& attempt : std::vector<std::function<void()>>{
           [&] { reader.ReadAt(18, bytes, 4); },
           [&] { reader.ReadAt(25, bytes, 1); },
           [&] { reader.CopyTo(15, 6, out); },
       }) {
    try {
      attempt();
      FAIL() << "read past the end";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()),
                "Stream read error: " + (dir / "data") + ": Unexpected end of file.");
    }
  }
}

// Ranges large enough to be copied by the system, mixed with small buffered ones; the output
// holds exactly the bytes asked for, in order, with a buffered write after a system copy.
TEST(BufferedFileReaderLargeTest, LargeRangesCopyTheSameBytes) {
  test::TempDir dir;
  std::string data;
  for (int i = 0; i < 600000; ++i) data += static_cast<char>('A' + (i * 7 + i / 251) % 26);
  test::WriteFile(dir / "big", data);
  const std::int64_t large = BufferedFileReader::kSystemCopyFrom;
  const struct {
    std::int64_t offset;
    std::int64_t count;
  } ranges[] = {{0, 10}, {5, large},    {300000, large * 3 + 17},
                {20, 5}, {1000, 70000}, {599990, 10}};
  FileStream file(dir / "big", FileStream::Mode::Read);
  BufferedFileReader reader(file, 4096);
  FileStream output(dir / "out", FileStream::Mode::Create);
  std::string expected;
  // Each range is appended to the output right after the one before, so expected is built in the
  // same order. The last range ends exactly at byte 600000, the file's end.
  for (const auto& r : ranges) {
    reader.CopyTo(r.offset, r.count, output);
    expected += data.substr(static_cast<std::size_t>(r.offset), static_cast<std::size_t>(r.count));
  }
  output.Close();
  EXPECT_EQ(test::ReadFile(dir / "out"), expected);
}

#ifndef _WIN32
TEST(BufferedFileReaderLargeTest, LargeCopyOntoAFullDiskNamesTheOutput) {
  test::TempDir dir;
  test::WriteFile(dir / "big", std::string(400000, 'x'));
  FileStream file(dir / "big", FileStream::Mode::Read);
  BufferedFileReader reader(file, 4096);
  FileStream output(dir / "out", FileStream::Mode::Create);
  std::string message = "no error";
  {
    // The limit holds only inside these braces, so the 400000-byte copy meets it at 100000 bytes.
    // If CopyTo and Close both succeed, the message stays "no error" and the check below fails.
    test::FileSizeLimit limit(100000);
    QUORRIN_REQUIRE_FILE_SIZE_LIMIT(limit);
    try {
      reader.CopyTo(0, 400000, output);
      output.Close();
    } catch (const Error& e) {
      message = e.what();
    }
  }
  EXPECT_TRUE(
      test::IsFailureText(message, StreamWriteError(dir / "out"), std::errc::file_too_large))
      << message;
}

TEST(BufferedFileReaderLargeTest, LargeCopyPastTheEndNamesTheSource) {
  test::TempDir dir;
  test::WriteFile(dir / "big", std::string(100000, 'x'));
  FileStream file(dir / "big", FileStream::Mode::Read);
  BufferedFileReader reader(file, 4096);
  FileStream output(dir / "out", FileStream::Mode::Create);
  EXPECT_THROW(
      {
        try {
          // The range from 10 runs to 200010 in a 100000-byte source. The rethrow lets
          // EXPECT_THROW see the Error after its text has been checked to name the source.
          reader.CopyTo(10, 200000, output);
        } catch (const Error& e) {
          EXPECT_EQ(std::string(e.what()),
                    StreamReadError(dir / "big") + ": Unexpected end of file.");
          throw;
        }
      },
      Error);
}
#endif

}  // namespace
}  // namespace quorrin
