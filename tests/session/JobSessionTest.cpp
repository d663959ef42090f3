/*
 * Tests of JobSession's status handling: the progress bar is refreshed only when the percent
 * changes, StartFile shows its caption and sets the bar back to zero, and StopRequested follows an
 * atomic flag set on another thread, or stays false when no flag was given.
 */
#include "session/JobSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/TestSupport.h"

namespace quorrin {
namespace {

TEST(OnFileProgress, RefreshesOnlyWhenThePercentChanges) {
  test::FakeStatus status;
  JobSession session(status);
  // Expected 3 reports, for 1, 2 and 100: the leading 0 and the repeated values bring none, so a
  // fresh session counts as already at 0.
  for (int percent : {0, 1, 1, 1, 2, 2, 100}) session.OnFileProgress(percent);
  EXPECT_EQ(status.progress, 100);
  EXPECT_EQ(status.progress_reports, 3);
}

TEST(StartFile, ShowsTheCaptionAndSetsTheBarToZero) {
  test::FakeStatus status;
  JobSession session(status);
  status.progress = 40;
  session.StartFile("Processing a.wga...");
  EXPECT_EQ(status.messages, std::vector<std::string>{"Processing a.wga..."});
  EXPECT_EQ(status.progress, 0);
  EXPECT_EQ(status.progress_reports, 1);
}

TEST(StopRequested, FollowsTheFlagSetOnAnotherThread) {
  test::FakeStatus status;
  std::atomic<bool> stop{false};
  JobSession session(status, &stop);
  JobSession without_flag(status);
  EXPECT_FALSE(session.StopRequested());
  // The join makes the store happen before the read below; a session built without a flag never
  // reports a stop.
  std::thread([&] { stop = true; }).join();
  EXPECT_TRUE(session.StopRequested());
  EXPECT_FALSE(without_flag.StopRequested());
}

}  // namespace
}  // namespace quorrin
