// Folding old undo records into one: a crash at any point leaves either the old records or the
// folded one, and undo steps back correctly from either.
#include <gtest/gtest.h>

#include <filesystem>

#include "jobs/UndoKeep.h"
#include "jobs/UndoStore.h"
#include "jobs/UndoTestFixture.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

class UndoFoldTest : public UndoTest {
 protected:
  // Three runs into target; states[i] is the game after run i.
  void ThreeRuns() {
    states.push_back(Game());
    const char* texts[][3] = {
        {"aaaaa", "bbb", "Hallo"}, {"xyzxy", "q", "Servus"}, {"12345", "zz", "Moin"}};
    for (const auto& text : texts) {
      Edit(text[0], text[1], text[2]);
      Insert();
      states.push_back(Game());
    }
    ASSERT_EQ(UndoRecordDirs(target).size(), 3u);
  }

  // The record folding records 1 and 2 into one would write, made in a copy of the store.
  std::string FoldedCopy() {
    const std::string other = temp / "other";
    fs::create_directories(other);
    fs::copy(UndoStoreDir(target), UndoStoreDir(other), fs::copy_options::recursive);
    fs::remove_all(test::PathBelow(UndoStoreDir(other), "000003"));
    const KeepReport report = KeepUndoRecords(other, 0, false);
    EXPECT_TRUE(report.refused.empty());
    EXPECT_EQ(Game(), states.back());
    return test::PathBelow(UndoStoreDir(other), "000002");
  }

  std::vector<std::map<std::string, std::string>> states;
};

TEST_F(UndoFoldTest, AFoldCompleteButNotInPlaceStandsForTheRecordsItReplaces) {
  ThreeRuns();
  const std::string folded = FoldedCopy();
  // As a crash leaves it: the folded record complete beside the old ones, and a folding
  // that never finished.
  fs::copy(folded, test::PathBelow(UndoStoreDir(target), "000002.fold"),
           fs::copy_options::recursive);
  fs::create_directories(test::PathBelow(UndoStoreDir(target), "000003.folding"));
  WriteFile(test::PathBelow(UndoStoreDir(target), "000003.folding/journal"), "QUORRIN UN");

  const std::vector<UndoRecordInfo> records = DescribeUndoRecords(target);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].number, "000003");
  EXPECT_EQ(records[1].number, "000002");
  EXPECT_EQ(records[1].runs, 2);
  EXPECT_EQ(records[1].state, UndoRecordInfo::State::Complete);

  ASSERT_TRUE(UndoLastInsertion(target));
  EXPECT_EQ(Game(), states[2]);
  EXPECT_FALSE(fs::exists(test::PathBelow(UndoStoreDir(target), "000001")));
  EXPECT_FALSE(fs::exists(test::PathBelow(UndoStoreDir(target), "000002.fold")));
  EXPECT_FALSE(fs::exists(test::PathBelow(UndoStoreDir(target), "000003.folding")));
  ASSERT_TRUE(UndoLastInsertion(target));
  EXPECT_EQ(Game(), states[0]);
  EXPECT_FALSE(UndoLastInsertion(target));
}

TEST_F(UndoFoldTest, AFoldNeverCompletedLeavesTheOldRecordsAsTheyWere) {
  ThreeRuns();
  fs::create_directories(test::PathBelow(UndoStoreDir(target), "000002.folding"));
  WriteFile(test::PathBelow(UndoStoreDir(target), "000002.folding/journal"), "QUORRIN UNDO 2\n");
  EXPECT_EQ(DescribeUndoRecords(target).size(), 3u);
  for (std::size_t state : {2, 1, 0}) {
    ASSERT_TRUE(UndoLastInsertion(target));
    EXPECT_EQ(Game(), states[state]);
  }
  EXPECT_FALSE(fs::exists(UndoStoreDir(target)));
}

TEST_F(UndoFoldTest, AnInsertionRunAfterAFoldNumbersItsRecordAfterIt) {
  ThreeRuns();
  const std::int64_t last_run = DescribeUndoRecords(target).front().when;
  ASSERT_TRUE(KeepUndoRecords(target, 0, false).refused.empty());
  EXPECT_EQ(UndoRecordDirs(target),
            std::vector<std::string>{test::PathBelow(UndoStoreDir(target), "000003")});
  // Dated as the newest run it stands for.
  EXPECT_EQ(DescribeUndoRecords(target).front().when, last_run);
  Edit("AAAAA", "BBB", "Hello");
  Insert();
  ASSERT_NE(Game(), states[3]);
  const std::vector<UndoRecordInfo> records = DescribeUndoRecords(target);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].number, "000004");
  ASSERT_TRUE(UndoLastInsertion(target));
  EXPECT_EQ(Game(), states[3]);
  ASSERT_TRUE(UndoLastInsertion(target));
  EXPECT_EQ(Game(), states[0]);
}

}  // namespace
}  // namespace quorrin::test
