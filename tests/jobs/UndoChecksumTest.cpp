// The journal's checksum gives the same value however the bytes are handed to it, and notices a
// change of any single byte.
#include <gtest/gtest.h>

#include <string>

#include "jobs/UndoChecksum.h"

namespace quorrin::test {
namespace {

std::string Bytes(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 37 + 11);
  return bytes;
}

std::uint64_t Whole(UndoChecksum::Kind kind, const std::string& bytes) {
  UndoChecksum sum(kind);
  sum.Add(bytes.data(), bytes.size());
  return sum.Value();
}

TEST(UndoChecksumTest, PiecesGiveTheValueOfTheWhole) {
  for (const auto kind : {UndoChecksum::Kind::Fnv1a, UndoChecksum::Kind::Stripes}) {
    for (std::size_t count : {0, 1, 7, 8, 31, 32, 33, 63, 64, 65, 100, 1000}) {
      const std::string bytes = Bytes(count);
      for (std::size_t piece : {1, 3, 8, 13, 32, 40}) {
        SCOPED_TRACE(std::to_string(count) + " bytes in pieces of " + std::to_string(piece));
        UndoChecksum sum(kind);
        for (std::size_t at = 0; at < count; at += piece)
          sum.Add(bytes.data() + at, std::min(piece, count - at));
        EXPECT_EQ(sum.Value(), Whole(kind, bytes));
      }
    }
  }
}

TEST(UndoChecksumTest, EveryByteCounts) {
  for (std::size_t count : {1, 5, 12, 32, 47, 96, 200}) {
    const std::string bytes = Bytes(count);
    const std::uint64_t good = Whole(UndoChecksum::Kind::Stripes, bytes);
    for (std::size_t at = 0; at < count; ++at) {
      std::string changed = bytes;
      changed[at] ^= 0x40;
      EXPECT_NE(Whole(UndoChecksum::Kind::Stripes, changed), good) << count << " bytes, at " << at;
    }
    // A zero byte more or less is a change too.
    EXPECT_NE(Whole(UndoChecksum::Kind::Stripes, bytes + '\0'), good) << count;
  }
}

TEST(UndoChecksumTest, Version1IsFnv1a) {
  // The value the first journals were written with, worked out by hand for "ab".
  std::uint64_t expected = 14695981039346656037ull;
  for (unsigned char c : std::string("ab")) expected = (expected ^ c) * 1099511628211ull;
  EXPECT_EQ(Whole(UndoChecksum::Kind::Fnv1a, "ab"), expected);
}

}  // namespace
}  // namespace quorrin::test
