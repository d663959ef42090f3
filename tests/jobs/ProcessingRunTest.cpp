#include "jobs/ProcessingRun.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "common/PathText.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

class ProcessRunTest : public ::testing::Test {
 protected:
  ProcessRunTest() : session(status, dialogs) {
    dialogs.target = out.str();
    // Stands in for an extractor: one body line per item.
    dispatch = [this](JobSession&, TJobKind kind, const std::string& path) {
      dispatched.push_back(path);
      EXPECT_EQ(kind, session.JobKind);
      EXPECT_EQ(session.ResultLog.back(), "#Source: " + path);
      session.ResultLog.push_back("body of " + path);
      if (on_item) on_item(path);
    };
  }

  std::string LogPath() const { return JoinPath(out.str(), "result.log"); }

  test::TempDir out;
  test::FakeStatus status;
  test::FakeDialogs dialogs;
  JobSession session;
  JobDispatch dispatch;
  std::vector<std::string> dispatched;
  std::function<void(const std::string&)> on_item;
};

TEST_F(ProcessRunTest, ThreeItemsGiveSectionsInOrderAndSaveTheLog) {
  session.JobKind = jkScript;
  session.JobList = {"/g/a.txt", "/g/b.txt", "/g/c.txt"};
  ProcessRun(session, dispatch);

  const StringList expected = {"#Format: TXT", "#Source: /g/a.txt", "body of /g/a.txt",
                               "#Format: TXT", "#Source: /g/b.txt", "body of /g/b.txt",
                               "#Format: TXT", "#Source: /g/c.txt", "body of /g/c.txt"};
  EXPECT_EQ(session.ResultLog, expected);
  EXPECT_EQ(LoadStringList(LogPath()), expected);
  // Total after every item, then the reset; never 100 during the run.
  EXPECT_EQ(status.totals, (std::vector<int>{0, 0, 33, 66, 0}));
  EXPECT_EQ(status.total_max, 100);
  EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"Process status:|Operation complete!"});
  EXPECT_EQ(session.TargetDir, out.str());
  EXPECT_EQ(std::filesystem::current_path(), out.path());
  EXPECT_EQ(status.extracted_caption, "");
  EXPECT_EQ(status.messages.back(), "");
}

TEST_F(ProcessRunTest, LogAndProjectListRunsWriteNoLog) {
  // A log whose only section names a container that is not there.
  const std::string replayed = JoinPath(out.str(), "replayed.log");
  SaveStringList(replayed, {"#Format: WGA", "#Source: /g/none.wga"});
  for (TJobKind kind : {jkLog, jkProjectList}) {
    session.JobKind = kind;
    session.JobList = {replayed};
    ProcessRun(session, dispatch);
    EXPECT_EQ(session.ResultLog.front(), "#Format: ");
    EXPECT_FALSE(std::filesystem::exists(LogPath())) << int(kind);
    EXPECT_EQ(dialogs.boxes.size(), kind == jkLog ? 1u : 2u);
  }
}

TEST_F(ProcessRunTest, EmptyJobListDoesNothing) {
  status.results = {"earlier"};
  ProcessRun(session, dispatch);
  EXPECT_EQ(status.results, std::vector<std::string>{"earlier"});
  EXPECT_TRUE(dialogs.chooser_starts.empty());
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ProcessRunTest, CancelledChooserWritesNothingAndStillCompletes) {
  dialogs.target.reset();
  status.results = {"earlier"};
  session.JobKind = jkDataPack;
  session.JobList = {"/g/a.wga"};
  ProcessRun(session, dispatch);
  EXPECT_TRUE(dispatched.empty());
  EXPECT_TRUE(status.results.empty());
  EXPECT_TRUE(session.ResultLog.empty());
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));
  EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"Process status:|Operation complete!"});
}

TEST_F(ProcessRunTest, ChooserStartsAtTheLastChosenDirectory) {
  session.JobKind = jkScript;
  session.JobList = {"/g/a.txt"};
  ProcessRun(session, dispatch);
  test::TempDir second;
  dialogs.target = second / "new/deeper";
  ProcessRun(session, dispatch);
  ASSERT_EQ(dialogs.chooser_starts.size(), 2u);
  EXPECT_EQ(dialogs.chooser_starts[1], out.str());
  // A typed directory that does not exist is created with its parents.
  EXPECT_TRUE(std::filesystem::exists(second / "new/deeper/result.log"));
}

// What the items before the error wrote can still go back: their sections are saved, the
// failed item's partial section is not, and the message says so.
TEST_F(ProcessRunTest, HandlerErrorEndsTheRunWithTheLogOfTheItemsBefore) {
  session.JobKind = jkDataPack;
  session.JobList = {"/g/a.wga", "/g/b.wga", "/g/c.wga", "/g/d.wga"};
  on_item = [](const std::string& path) {
    if (path == "/g/c.wga") throw Error("Stream read error");
  };
  try {
    ProcessRun(session, dispatch);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Stream read error. result.log lists the 2 items completed before the error.");
  }
  EXPECT_EQ(dispatched, (std::vector<std::string>{"/g/a.wga", "/g/b.wga", "/g/c.wga"}));
  EXPECT_EQ(LoadStringList(LogPath()),
            (StringList{"#Format: WGA", "#Source: /g/a.wga", "body of /g/a.wga", "#Format: WGA",
                        "#Source: /g/b.wga", "body of /g/b.wga"}));
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ProcessRunTest, HandlerErrorAtTheFirstItemWritesNoLog) {
  session.JobKind = jkDataPack;
  session.JobList = {"/g/a.wga", "/g/b.wga"};
  on_item = [](const std::string&) { throw Error("Stream read error"); };
  try {
    ProcessRun(session, dispatch);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Stream read error");
  }
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(ProcessRunTest, ItemWithLineBreakEndsTheRunBeforeAnyItem) {
  for (TJobKind kind : {jkDataPack, jkScript, jkTextSplit}) {
    session.JobKind = kind;
    session.JobList = {"/g/a", "/g/b\nc", "/g/d"};
    dispatched.clear();
    try {
      ProcessRun(session, dispatch);
      FAIL() << "no error for kind " << int(kind);
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot log /g/b\nc: the path holds a line break.");
    }
    EXPECT_TRUE(dispatched.empty());
    EXPECT_TRUE(session.ResultLog.empty());
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
  }
}

TEST_F(ProcessRunTest, StopRequestEndsTheRunBetweenItems) {
  session.JobKind = jkScript;
  session.JobList = {"/g/a.txt", "/g/b.txt", "/g/c.txt"};
  status.stop_requested = true;  // left over from an earlier run: cleared at the start
  on_item = [this](const std::string& path) {
    if (path == "/g/b.txt") status.stop_requested = true;
  };
  ProcessRun(session, dispatch);
  EXPECT_EQ(dispatched, (std::vector<std::string>{"/g/a.txt", "/g/b.txt"}));
  EXPECT_EQ(status.results.back(), "Stopped by user.");
  // The log holds the complete sections of the items that were done.
  EXPECT_EQ(LoadStringList(LogPath()).size(), 6u);
  EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(ProcessRunTest, TotalExtractedLine) {
  session.JobKind = jkDataPack;
  session.JobList = {"/g/a.wga"};
  on_item = [this](const std::string&) { session.TotalExtracted += 5000000000; };
  ProcessRun(session, dispatch);
  EXPECT_EQ(status.results, std::vector<std::string>{"Total 5000000000 bytes extracted."});
}

TEST_F(ProcessRunTest, CancelledRunDoesNotReportTheBytesOfTheRunBefore) {
  session.JobKind = jkDataPack;
  session.JobList = {"/g/a.wga"};
  on_item = [this](const std::string&) { session.TotalExtracted += 1234; };
  ProcessRun(session, dispatch);
  ASSERT_EQ(status.results, std::vector<std::string>{"Total 1234 bytes extracted."});
  dialogs.target.reset();
  ProcessRun(session, dispatch);
  EXPECT_TRUE(status.results.empty());
}

TEST(DispatchJob, StopAndSaveLogStates) {
  test::FakeStatus status;
  test::FakeDialogs dialogs;
  JobSession session(status, dialogs);
  status.save_log_enabled = true;
  DispatchJob(session, 0, "/g/x");  // no handler for kind 0
  EXPECT_FALSE(status.stop_enabled);
  EXPECT_FALSE(status.save_log_enabled);
  status.results = {"a warning"};
  DispatchJob(session, 0, "/g/x");
  EXPECT_TRUE(status.save_log_enabled);
}

}  // namespace
}  // namespace quorrin
