// Applying to files larger than the check's read chunks: the sums of the file as it is and as
// patched come from chunks shared by two threads, with areas across chunk boundaries.
#include <gtest/gtest.h>

#include "common/Errors.h"
#include "patch/PatchApply.h"
#include "patch/PatchTestSupport.h"
#include "patch/SharedChunks.h"
#include "support/TestFiles.h"

namespace quorrin {
namespace {

// The chunk size of SharedChunks, so that offsets like kChunk - 10 straddle a chunk boundary; the
// test file of 2 * kChunk + 5 bytes is two whole chunks and a 5-byte third.
constexpr std::int64_t kChunk = SharedChunks::kChunk;

// Filler that is the same for a given size and seed; the seed shifts every byte, so an area's
// bytes differ from those of the file beneath it, and the i / 4093 term changes the pattern every
// 4093 bytes.
std::string Bytes(std::int64_t size, int seed) {
  std::string bytes(static_cast<std::size_t>(size), '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 31 + i / 4093 + static_cast<std::size_t>(seed));
  return bytes;
}

// after: before with the areas written over it, cut or grown to size_after.
std::string Patched(std::string before, std::int64_t size_after,
                    const std::vector<test::AreaText>& areas) {
  // Resizing before the areas go in lets an area reach past the old end. In the grown case an area
  // at size - 1 of kChunk + 2 bytes ends at 3 * kChunk + 6, exactly size_after.
  before.resize(static_cast<std::size_t>(size_after), '\0');
  for (const test::AreaText& area : areas)
    before.replace(static_cast<std::size_t>(area.offset), area.bytes.size(), area.bytes);
  return before;
}

TEST(PatchApplyChunksTest, AreasAcrossChunksGiveTheFileAsPatched) {
  const std::int64_t size = 2 * kChunk + 5;
  struct Case {
    const char* name;
    std::int64_t size_after;
    std::vector<test::AreaText> areas;
  };
  // In the shrunk case the area at kChunk - 5 of 4 bytes ends at kChunk - 1, the new size, so the
  // third chunk and most of the second are cut.
  const Case cases[] = {
      {"equal", size, {{0, Bytes(100, 1)}, {kChunk - 10, Bytes(20, 2)}, {size - 3, Bytes(3, 3)}}},
      {"an area longer than a chunk", size, {{7, Bytes(kChunk + 9, 4)}}},
      {"grown past another chunk", 3 * kChunk + 6, {{size - 1, Bytes(kChunk + 2, 5)}}},
      {"shrunk below a chunk", kChunk - 1, {{kChunk - 5, Bytes(4, 6)}}},
      {"the first chunk left alone", size, {{kChunk, Bytes(kChunk + 5, 7)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string before = Bytes(size, 0);
    const std::string after = Patched(before, c.size_after, c.areas);
    std::filesystem::create_directory(dir / "game");
    test::WriteFile(dir / "game/data.pak", before);
    test::WriteTestPatch(dir / "p.qpatch", {test::EntryFor("data.pak", before, after)}, {c.areas});
    const PatchApplyReport report = ApplyPatch(dir / "p.qpatch", dir / "game");
    EXPECT_EQ(report.files_changed, 1);
    // Compared with == so that a failure does not print both buffers of more than two chunks each.
    EXPECT_TRUE(test::ReadFile(dir / "game/data.pak") == after);
    // The file now has the sum after, so a second apply is reported as already applied.
    EXPECT_TRUE(ApplyPatch(dir / "p.qpatch", dir / "game").already_applied);
  }
}

TEST(PatchApplyChunksTest, AreasThatDoNotGiveTheSumAfterWriteNothing) {
  test::TempDir dir;
  const std::string before = Bytes(2 * kChunk + 5, 0);
  const std::vector<test::AreaText> areas = {{kChunk - 1, Bytes(2, 1)}};
  std::string after = Patched(before, static_cast<std::int64_t>(before.size()), areas);
  // One byte outside every area is flipped, so the areas can never give sha_after; the apply must
  // throw and leave the file as it was.
  after[static_cast<std::size_t>(kChunk + 100)] ^= 1;  // a byte the areas do not write
  std::filesystem::create_directory(dir / "game");
  test::WriteFile(dir / "game/data.pak", before);
  test::WriteTestPatch(dir / "p.qpatch", {test::EntryFor("data.pak", before, after)}, {areas});
  EXPECT_THROW(ApplyPatch(dir / "p.qpatch", dir / "game"), Error);
  EXPECT_TRUE(test::ReadFile(dir / "game/data.pak") == before);
}

}  // namespace
}  // namespace quorrin
