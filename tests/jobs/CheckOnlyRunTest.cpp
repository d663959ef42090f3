// A check reads as the run would and writes nothing: no target, no undo record, and an
// interrupted run's record left for the next run or undo, only reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "common/Errors.h"
#include "jobs/InsertionCheck.h"
#include "jobs/UndoStore.h"
#include "jobs/UndoTestFixture.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

// Every file and folder below root, with the bytes of each file.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    tree[entry.path().string()] =
        entry.is_regular_file() ? ReadFile(entry.path().string()) : std::string("<folder>");
  return tree;
}

bool HoldsLineWith(const StringList& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

using CheckOnlyRunTest = UndoTest;

TEST_F(CheckOnlyRunTest, AnInterruptedRecordIsReportedAndNothingIsWritten) {
  Edit("aaaaa", "bb", "Hallo");
  std::string record_dir;
  {
    // A run killed after its record was synced and part of its changes were made.
    UndoRecord record(NextUndoRecordDir(target));
    record_dir = record.Dir();
    FileStream file(pack, FileStream::Mode::ReadWrite);
    const std::int64_t last_entry = file.Size() - 4;
    record.BeforeOverwrite(file, last_entry, 4);
    record.Sync();
    file.Seek(last_entry);
    file.Write("cccc", 4);
  }
  const std::string normal_target = fs::path(target).lexically_normal().string();
  struct Case {
    const char* what;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"the run told to check only",
       [&] {
         session.Inputs.CheckOnly = true;
         Run(jkProjectList, {Out("pack.log"), Out("script.log")});
         session.Inputs.CheckOnly = false;
       }},
      {"the check",
       [&] {
         session.Inputs.JobList = {Out("pack.log"), Out("script.log")};
         CheckInsertion(session);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    status.results.clear();
    const auto before = Tree(temp.path());
    c.check();
    EXPECT_EQ(Tree(temp.path()), before) << "a check writes nothing";
    EXPECT_TRUE(HoldsLineWith(status.results, "An earlier insertion run into " + normal_target +
                                                  " was interrupted; its undo record " +
                                                  record_dir + " is incomplete"))
        << ::testing::PrintToString(status.results);
    EXPECT_TRUE(HoldsLineWith(status.results, " would be put back, "))
        << ::testing::PrintToString(status.results);
    EXPECT_EQ(session.Outcome.UndoRecordDir, "");
  }
  // What the check said: the next run rolls the interrupted one back first.
  status.results.clear();
  Insert();
  EXPECT_TRUE(HoldsLineWith(status.results, "An interrupted insertion run into " + normal_target +
                                                " was rolled back first"));
}

TEST_F(CheckOnlyRunTest, ACheckMakesNoTarget) {
  Edit("aaaaa", "bb", "Hallo");
  const auto before = Tree(temp.path());
  session.Inputs.TargetDir = temp / "not/yet";
  session.Inputs.CheckOnly = true;
  Run(jkLog, {Out("pack.log")});
  EXPECT_EQ(Tree(temp.path()), before);
  EXPECT_EQ(session.Outcome.Summary, "2 files would be put back, 0 left out, 1 unchanged.");
}

TEST_F(CheckOnlyRunTest, AnExtractionHasNoCheck) {
  const auto before = Tree(temp.path());
  session.Inputs.CheckOnly = true;
  EXPECT_THROW(Run(jkDataPack, {pack}), Error);
  EXPECT_EQ(Tree(temp.path()), before);
}

}  // namespace
}  // namespace quorrin::test
