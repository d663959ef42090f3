#include "session/JobSession.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace quorrin {
namespace {

TEST(OnFileProgress, RefreshesOnlyWhenThePercentChanges) {
  test::FakeStatus status;
  test::FakeDialogs dialogs;
  JobSession session(status, dialogs);
  for (int percent : {0, 1, 1, 1, 2, 2, 100}) session.OnFileProgress(percent);
  EXPECT_EQ(status.progress, 100);
  EXPECT_EQ(status.pumps, 3);
}

TEST(StartFile, ShowsTheCaptionSetsTheBarToZeroAndPumps) {
  test::FakeStatus status;
  test::FakeDialogs dialogs;
  JobSession session(status, dialogs);
  status.progress = 40;
  session.StartFile("Processing a.wga...");
  EXPECT_EQ(status.messages, std::vector<std::string>{"Processing a.wga..."});
  EXPECT_EQ(status.progress, 0);
  EXPECT_EQ(status.pumps, 1);
}

}  // namespace
}  // namespace quorrin
