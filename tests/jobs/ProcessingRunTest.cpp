#include "jobs/ProcessingRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/Errors.h"
#include "common/PathText.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

class ProcessRunTest : public ::testing::Test {
 protected:
  // The members are built in declaration order, so status and stop already exist when the session
  // is constructed from them.
  ProcessRunTest() : session(status, &stop) {
    session.Inputs.TargetDir = out.str();
    // Stands in for an extractor: one body line per item.
    dispatch = [this](JobSession&, TJobKind kind, const std::string& path) {
      dispatched.push_back(path);
      EXPECT_EQ(kind, session.Inputs.JobKind);
      EXPECT_EQ(session.Outcome.ResultLog.back(), "#Source: " + path);
      session.Outcome.ResultLog.push_back("body of " + path);
      if (on_item) on_item(path);
    };
  }

  // ProcessRun saves the log under this name in the target directory only when a run leaves
  // sections to save.
  std::string LogPath() const { return JoinPath(out.str(), "result.log"); }

  test::TempDir out;
  test::FakeStatus status;
  std::atomic<bool> stop{false};
  JobSession session;
  JobDispatch dispatch;
  std::vector<std::string> dispatched;
  std::function<void(const std::string&)> on_item;
};

// With three items, the totals of 33 and 66 are 100 times one and two finished items divided by
// three, with the remainder dropped.
TEST_F(ProcessRunTest, ThreeItemsGiveSectionsInOrderAndSaveTheLog) {
  session.Inputs.JobKind = jkScript;
  session.Inputs.JobList = {"/g/a.txt", "/g/b.txt", "/g/c.txt"};
  const std::filesystem::path before = std::filesystem::current_path();
  const RunOutcome& outcome = ProcessRun(session, dispatch);

  const StringList expected = {"#Format: TXT", "#Source: /g/a.txt", "body of /g/a.txt",
                               "#Format: TXT", "#Source: /g/b.txt", "body of /g/b.txt",
                               "#Format: TXT", "#Source: /g/c.txt", "body of /g/c.txt"};
  EXPECT_EQ(session.Outcome.ResultLog, expected);
  EXPECT_EQ(LoadStringList(LogPath()), expected);
  // Total after every item, then the reset; never 100 during the run.
  EXPECT_EQ(status.totals, (std::vector<int>{0, 0, 33, 66, 0}));
  EXPECT_EQ(status.total_max, 100);
  EXPECT_EQ(CompletionText(outcome), "Operation complete!");
  EXPECT_EQ(outcome.ResultLogPath, LogPath());
  EXPECT_FALSE(outcome.Stopped);
  EXPECT_EQ(session.Inputs.TargetDir, out.str());
  // Everything is written through the target's path: the current directory stays.
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_EQ(status.messages.back(), "");
}

// Both replay kinds read logs that already exist, so the run keeps a section in memory but saves
// no result.log and gives the outcome no log path.
TEST_F(ProcessRunTest, LogAndProjectListRunsWriteNoLog) {
  // A log whose only section names a container that is not there.
  const std::string replayed = JoinPath(out.str(), "replayed.log");
  SaveStringList(replayed, {"#Format: WGA", "#Source: /g/none.wga"});
  for (TJobKind kind : {jkLog, jkProjectList}) {
    session.Inputs.JobKind = kind;
    session.Inputs.JobList = {replayed};
    const RunOutcome& outcome = ProcessRun(session, dispatch);
    // For replay kinds the format line carries no format name.
    EXPECT_EQ(session.Outcome.ResultLog.front(), "#Format: ");
    EXPECT_FALSE(std::filesystem::exists(LogPath())) << int(kind);
    EXPECT_EQ(outcome.ResultLogPath, "");
    // A log naming a container that is not there gives zero counts, not an error.
    EXPECT_EQ(CompletionText(outcome),
              "Operation complete!\n0 files put back, 0 left out, 0 unchanged.");
  }
}

// With nothing to do the run returns before it touches results, messages or the log, so the
// earlier line survives; clearing results is left to the caller.
TEST_F(ProcessRunTest, EmptyJobListDoesNothing) {
  status.results = {"earlier"};
  ProcessRun(session, dispatch);
  EXPECT_EQ(status.results, std::vector<std::string>{"earlier"});
  EXPECT_TRUE(status.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

// The second run changes TargetDir to two levels that do not exist yet, and the log proves both
// levels were made.
TEST_F(ProcessRunTest, ATargetThatDoesNotExistIsCreatedWithItsParents) {
  session.Inputs.JobKind = jkScript;
  session.Inputs.JobList = {"/g/a.txt"};
  ProcessRun(session, dispatch);
  test::TempDir second;
  session.Inputs.TargetDir = second / "new/deeper";
  ProcessRun(session, dispatch);
  EXPECT_TRUE(std::filesystem::exists(second / "new/deeper/result.log"));
}

// What the items before the error wrote can still go back: their sections are saved, the
// failed item's partial section is not, and the message says so.
TEST_F(ProcessRunTest, HandlerErrorEndsTheRunWithTheLogOfTheItemsBefore) {
  // The third of four items throws, so two sections are finished and the message counts them, with
  // the plural "items".
  session.Inputs.JobKind = jkDataPack;
  session.Inputs.JobList = {"/g/a.wga", "/g/b.wga", "/g/c.wga", "/g/d.wga"};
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
  // Dispatch stops at the failing item; the fourth path is never handed over.
  EXPECT_EQ(dispatched, (std::vector<std::string>{"/g/a.wga", "/g/b.wga", "/g/c.wga"}));
  // The failed item's format, source and body lines are cut away before the log is saved.
  EXPECT_EQ(LoadStringList(LogPath()),
            (StringList{"#Format: WGA", "#Source: /g/a.wga", "body of /g/a.wga", "#Format: WGA",
                        "#Source: /g/b.wga", "body of /g/b.wga"}));
}

// The front ends' call: the error is the outcome's, not an exception.
TEST_F(ProcessRunTest, RunJobListReturnsTheErrorThatEndedTheRun) {
  // RunJobList builds its own session from these inputs and catches the error; with one finished
  // item the message says "item".
  RunInputs inputs;
  inputs.TargetDir = out.str();
  inputs.JobKind = jkDataPack;
  inputs.JobList = {"/g/a.wga", "/g/b.wga"};
  test::FakeStatus run_status;
  const std::atomic<bool> no_stop{false};
  const RunOutcome outcome = RunJobList(inputs, run_status, no_stop,
                                        [](JobSession& run, TJobKind, const std::string& path) {
                                          run.Outcome.ResultLog.push_back("body of " + path);
                                          if (path == "/g/b.wga") throw Error("Stream read error");
                                        });
  EXPECT_EQ(outcome.Error,
            "Stream read error. result.log lists the 1 item completed before the error.");
  EXPECT_EQ(LoadStringList(LogPath()),
            (StringList{"#Format: WGA", "#Source: /g/a.wga", "body of /g/a.wga"}));
  // A run that ends in an error gives no insertion summary.
  EXPECT_EQ(outcome.Summary, "");
}

// When the first item fails there is nothing to list, so the message is the handler's text with no
// count added and no log is saved.
TEST_F(ProcessRunTest, HandlerErrorAtTheFirstItemWritesNoLog) {
  session.Inputs.JobKind = jkDataPack;
  session.Inputs.JobList = {"/g/a.wga", "/g/b.wga"};
  on_item = [](const std::string&) { throw Error("Stream read error"); };
  try {
    ProcessRun(session, dispatch);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Stream read error");
  }
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

// Every path is checked before any item runs, for all three kinds, since a line break would split
// one path over two log lines.
TEST_F(ProcessRunTest, ItemWithLineBreakEndsTheRunBeforeAnyItem) {
  for (TJobKind kind : {jkDataPack, jkScript, jkTextSplit}) {
    session.Inputs.JobKind = kind;
    session.Inputs.JobList = {"/g/a", "/g/b\nc", "/g/d"};
    dispatched.clear();
    try {
      ProcessRun(session, dispatch);
      FAIL() << "no error for kind " << int(kind);
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot log /g/b\nc: the path holds a line break.");
    }
    EXPECT_TRUE(dispatched.empty());
    EXPECT_TRUE(session.Outcome.ResultLog.empty());
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
  }
}

TEST_F(ProcessRunTest, StopRequestEndsTheRunBetweenItems) {
  session.Inputs.JobKind = jkScript;
  session.Inputs.JobList = {"/g/a.txt", "/g/b.txt", "/g/c.txt"};
  on_item = [this](const std::string& path) {
    // Set as the window's Stop does, from another thread.
    if (path == "/g/b.txt") std::thread([this] { stop = true; }).join();
  };
  const RunOutcome& outcome = ProcessRun(session, dispatch);
  EXPECT_EQ(dispatched, (std::vector<std::string>{"/g/a.txt", "/g/b.txt"}));
  EXPECT_EQ(status.results.back(), "Stopped by user.");
  EXPECT_TRUE(outcome.Stopped);
  // The log holds the complete sections of the items that were done.
  EXPECT_EQ(LoadStringList(LogPath()).size(), 6u);
  // A stopped run still ends with the plain completion text.
  EXPECT_EQ(CompletionText(outcome), "Operation complete!");
}

// With the flag already set, the run dispatches nothing and reports only the stop line.
TEST_F(ProcessRunTest, StopSetBeforeTheRunRunsNoItem) {
  session.Inputs.JobKind = jkScript;
  session.Inputs.JobList = {"/g/a.txt"};
  stop = true;
  EXPECT_TRUE(ProcessRun(session, dispatch).Stopped);
  EXPECT_TRUE(dispatched.empty());
  EXPECT_EQ(status.results, std::vector<std::string>{"Stopped by user."});
}

// The last item was done whole: there is nothing the stop kept from running.
TEST_F(ProcessRunTest, StopDuringTheLastItemIsNoStop) {
  session.Inputs.JobKind = jkScript;
  session.Inputs.JobList = {"/g/a.txt"};
  // Stop is set during the only item, so no item is left to skip: the outcome is not marked
  // Stopped and no stop line is added.
  on_item = [this](const std::string&) { stop = true; };
  EXPECT_FALSE(ProcessRun(session, dispatch).Stopped);
  EXPECT_TRUE(status.results.empty());
}

TEST_F(ProcessRunTest, TotalExtractedLine) {
  session.Inputs.JobKind = jkDataPack;
  session.Inputs.JobList = {"/g/a.wga"};
  // The total is well past the 32-bit range and is still printed whole.
  on_item = [this](const std::string&) { session.Outcome.TotalExtracted += 5000000000; };
  ProcessRun(session, dispatch);
  EXPECT_EQ(status.results, std::vector<std::string>{"Total 5000000000 bytes extracted."});
}

// TotalExtracted starts from zero on each run; the second run adds nothing, so it reports 0 and
// writes no total line at all.
TEST_F(ProcessRunTest, ARunDoesNotReportTheBytesOfTheRunBefore) {
  session.Inputs.JobKind = jkDataPack;
  session.Inputs.JobList = {"/g/a.wga"};
  on_item = [this](const std::string&) { session.Outcome.TotalExtracted += 1234; };
  ProcessRun(session, dispatch);
  ASSERT_EQ(status.results, std::vector<std::string>{"Total 1234 bytes extracted."});
  on_item = nullptr;
  status.results.clear();
  EXPECT_EQ(ProcessRun(session, dispatch).TotalExtracted, 0);
  EXPECT_TRUE(status.results.empty());
}

// Kind 0 has no handler, so DispatchJob returns without a message, a result or a change to the
// tally.
TEST(DispatchJob, KindWithoutAHandlerReportsNothing) {
  test::FakeStatus status;
  JobSession session(status);
  DispatchJob(session, 0, "/g/x");  // no handler for kind 0
  EXPECT_TRUE(status.messages.empty());
  EXPECT_TRUE(status.results.empty());
  EXPECT_EQ(session.Outcome.Tally.left_out, 0);
}

}  // namespace
}  // namespace quorrin
