// Extraction of the entries picked in a browser of a pack's records.
#include "jobs/ChosenExtraction.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "common/PathText.h"
#include "handlers/PackListing.h"
#include "jobs/ProcessingRun.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

using test::BuildPack;
using test::ReadFile;
using test::WriteFile;

// Each test starts from a pack whose listing has four records, and from job inputs set unlike an
// extraction, so the tests can see ExtractChosenEntries hand them back unchanged.
class ChosenExtractionTest : public ::testing::Test {
 protected:
  ChosenExtractionTest() {
    pack = temp / "game/data.wga";
    WriteFile(pack, BuildPack({{{{"a.tga", "A"}, {"e", ""}, {"b.txt", "B"}}}, {{{"c.tga", "C"}}}}));
    session.Inputs.TargetDir = temp / "out";
    session.Inputs.JobList = {temp / "game/other.wga"};
    session.Inputs.JobKind = jkLog;
  }

  test::TempDir temp;
  std::string pack;
  test::FakeStatus status;
  JobSession session{status};
};

TEST_F(ChosenExtractionTest, WritesThePickedRecordsWhereTheListingSaysAndLogsTheRest) {
  session.Inputs.TargetDir = temp / "out";
  const std::vector<PackRecord> records = ReadPackRecords(session, pack);
  ASSERT_EQ(records.size(), 4u);

  // The numbers are given out of order, yet the log follows the records' order: records 0 and 3
  // get their output paths, records 1 and 2 read NULL, and record 2, which was not chosen, is
  // never written.
  ExtractChosenEntries(session, pack, {3, 1, 0});

  EXPECT_EQ(LoadStringList(temp / "out/result.log"),
            (StringList{"#Format: WGA", "#Source: " + pack, records[0].output_path, "NULL", "NULL",
                        records[3].output_path}));
  EXPECT_EQ(ReadFile(records[0].output_path), "A");
  EXPECT_EQ(ReadFile(records[3].output_path), "C");
  EXPECT_FALSE(PathExists(records[2].output_path));
  // Chosen counts the three numbers given, while seen counts every record of the pack.
  EXPECT_EQ(session.Outcome.PackEntriesChosen, 3);
  EXPECT_EQ(session.Outcome.PackEntriesSeen, 4);
  // The window's own job list is as it was.
  EXPECT_EQ(session.Inputs.JobList, StringList{temp / "game/other.wga"});
  EXPECT_EQ(session.Inputs.JobKind, jkLog);
  EXPECT_FALSE(session.Inputs.ChoosePackEntry);
}

TEST_F(ChosenExtractionTest, AnErrorStillGivesTheJobListBack) {
  // Three bytes are no pack, so the extraction throws, and the inputs still come back as they
  // were.
  WriteFile(pack, "abc");
  EXPECT_THROW(ExtractChosenEntries(session, pack, {0}), Error);
  EXPECT_EQ(session.Inputs.JobList, StringList{temp / "game/other.wga"});
  EXPECT_EQ(session.Inputs.JobKind, jkLog);
  EXPECT_FALSE(session.Inputs.ChoosePackEntry);
}

}  // namespace
}  // namespace quorrin
