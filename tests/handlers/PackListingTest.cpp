// The records of a pack as a listing reads them, against what extraction writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Errors.h"
#include "handlers/FormatRegistry.h"
#include "handlers/PackListing.h"
#include "handlers/PackTestFixture.h"

namespace quorrin {
namespace {

using test::BuildPack;
using test::U32;

using PackListingTest = test::PackTest;

// Groups are counted with the empty ones, so the entries fall in groups 1 and 3, while record
// numbers run over entries alone. The zero byte ends a name, and only the part after the last \, /
// or : forms the file name.
TEST_F(PackListingTest, RecordsFollowTheDirectory) {
  // Empty groups, records without data, a name cut by a zero byte, names with path parts.
  const std::string pack = WritePack(
      "data.wga", BuildPack({{},
                             {{{"gfx\\title.tga", "TTT"}, {"none.wav", ""}}},
                             {},
                             {{{std::string("cut.txt\0hidden", 14), "CC"}, {"a/b:c.ini", "I"}}}}));
  const std::uint32_t data_start = test::U32At(test::ReadFile(pack), 0);

  const std::vector<PackRecord> records = ReadPackRecords(session, pack);

  struct Expected {
    std::int64_t group;
    std::string name;
    std::uint32_t size;
    std::uint32_t offset;  // after the directory
    std::string output;    // below the output directory; empty: no data
  };
  // Offsets run on after the directory: 3 bytes of title.tga at 0, none.wav nothing, cut.txt at 3,
  // c.ini at 5. The four-digit counter and an output path go only to entries with data, under a
  // folder of the upper-cased extension.
  const std::vector<Expected> expected = {
      {1, "gfx\\title.tga", 3, 0, "data/TGA/0000_title.tga"},
      {1, "none.wav", 0, 0, ""},
      {3, "cut.txt", 2, 3, "data/TXT/0001_cut.txt"},
      {3, "a/b:c.ini", 1, 5, "data/INI/0002_c.ini"},
  };
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(records[i].record, static_cast<std::int64_t>(i));
    EXPECT_EQ(records[i].group, expected[i].group);
    EXPECT_EQ(records[i].name, expected[i].name);
    EXPECT_EQ(records[i].data_size, expected[i].size);
    // An entry without data is expected to list offset 0, not the current data position.
    EXPECT_EQ(records[i].data_offset, expected[i].size ? data_start + expected[i].offset : 0);
    EXPECT_EQ(records[i].output_path, expected[i].output.empty() ? "" : Out(expected[i].output));
  }
  // Nothing is written by a listing.
  EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(PackListingTest, OutputPathsAreTheLinesOfAFullExtraction) {
  // Run for both ways of building the file list; the listing must predict each line ExtractPack
  // logs, with NULL for an entry that has no data.
  for (const bool from_scan : {false, true}) {
    SCOPED_TRACE(from_scan ? "scanned list" : "list by hand");
    const std::string pack = WritePack(
        "sub/pack.old.wga",
        BuildPack({{{{"x.tga", "x"}, {"e.txt", ""}, {"noext", "n"}}}, {{{"y.tga", "yy"}}}}));
    session.Inputs.ListFromScan = from_scan;
    session.Inputs.ScanRoot = temp / "game";
    session.Outcome.ResultLog.clear();

    const std::vector<PackRecord> records = ReadPackRecords(session, pack);
    ExtractPack(session, pack);

    ASSERT_EQ(records.size(), session.Outcome.ResultLog.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].output_path.empty() ? "NULL" : records[i].output_path,
                session.Outcome.ResultLog[i]);
    }
  }
}

// Opening fails; the error message only has to contain the pack's path.
TEST_F(PackListingTest, APackThatCannotBeOpenedIsNamed) {
  const std::string missing = temp / "game/missing.wga";
  try {
    ReadPackRecords(session, missing);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace quorrin
