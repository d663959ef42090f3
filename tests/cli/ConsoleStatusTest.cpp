/*
 * Drives ConsoleStatus with string streams in place of the console. The third constructor argument
 * turns the progress line on standard error on or off, and a fourth makes the output quiet.
 * Progress and errors go to err, and results go to out. ClockedStatus replaces Now with a hand-set
 * time, so the rate shown can be worked out exactly.
 */
#include "ConsoleStatus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace quorrin::cli {
namespace {

TEST(ConsoleStatus, ErrorMessageErasesTheProgressLineFirst) {
  std::ostringstream out, err;
  ConsoleStatus status(out, err, true);
  status.SetCurrentMessage("Processing a rather long file name.wga...");
  // The size after the first draw, so that `after` holds only what ReportError wrote.
  const std::size_t drawn = err.str().size();
  status.ReportError("Stream read error");
  const std::string after = err.str().substr(drawn);
  // The whole drawn line is blanked out before the message starts at the line's beginning.
  const std::size_t message = after.find("Stream read error\n");
  ASSERT_NE(message, std::string::npos) << after;
  const std::string before = after.substr(0, message);
  ASSERT_GE(before.size(), 2u);
  EXPECT_EQ(before.front(), '\r');
  EXPECT_EQ(before.back(), '\r');
  EXPECT_GE(before.size() - 2, std::string("Processing a rather long file name.wga...").size());
  // Between the two carriage returns there are only spaces, at least as many as the drawn caption
  // had characters.
  EXPECT_EQ(before.substr(1, before.size() - 2).find_first_not_of(' '), std::string::npos);
}

TEST(ConsoleStatus, ErrorMessageAloneWithoutAProgressDisplay) {
  std::ostringstream out, err;
  // Without a terminal no progress is drawn, so the error is written on its own line.
  ConsoleStatus status(out, err, false);
  status.SetCurrentMessage("Processing a.wga...");
  status.ReportError("Stream read error");
  EXPECT_EQ(err.str(), "Stream read error\n");
  EXPECT_EQ(out.str(), "");
}

// A clock the test moves by hand.
class ClockedStatus : public ConsoleStatus {
 public:
  using ConsoleStatus::ConsoleStatus;
  // Starts at the clock's epoch; each test moves it forward by hand.
  std::chrono::steady_clock::time_point now{};

 protected:
  std::chrono::steady_clock::time_point Now() const override { return now; }
};

TEST(ConsoleStatus, ProgressNamesTheItemItsPercentageAndRate) {
  std::ostringstream out, err;
  ClockedStatus status(out, err, true);
  status.StartItem("/game/data.wga", 4 * 1024 * 1024);
  status.now += std::chrono::seconds(2);
  status.SetProgress(50);
  // The search starts before the last character, so a trailing carriage return is not taken as the
  // start of the last drawn line.
  const std::string drawn = err.str().substr(err.str().rfind('\r', err.str().size() - 2));
  // A 4 MiB item at 50% after 2 seconds is 2 MiB in 2 s, which is 1.0 MiB/s. Only the file name is
  // shown, not its folders.
  EXPECT_NE(drawn.find("data.wga  50%  1.0 MiB/s"), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("/game"), std::string::npos) << drawn;
  EXPECT_EQ(out.str(), "");
}

TEST(ConsoleStatus, NoRateForAnItemOfUnknownSizeOrJustStarted) {
  // Size 0 shows no rate even after 5 seconds, and size 1000 shows none because no time has
  // passed.
  for (const std::uintmax_t size : {std::uintmax_t{0}, std::uintmax_t{1000}}) {
    std::ostringstream out, err;
    ClockedStatus status(out, err, true);
    status.StartItem("a.log", size);
    if (size == 0) status.now += std::chrono::seconds(5);
    status.SetProgress(10);
    EXPECT_NE(err.str().find("a.log  10%"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("B/s"), std::string::npos) << err.str();
  }
}

// The run clears the caption when it ends: the progress line goes, so that the closing lines
// on standard output do not land on top of it, and it does not come back.
TEST(ConsoleStatus, ProgressLineGoesWhenTheRunEnds) {
  std::ostringstream out, err;
  ConsoleStatus status(out, err, true);
  status.StartItem("a.wga", 100);
  status.SetCurrentMessage("Processing a.wga...");
  status.SetProgress(100);
  // An empty caption erases the progress line.
  status.SetCurrentMessage("");
  const std::string erased = err.str();
  ASSERT_GE(erased.size(), 2u);
  const std::size_t last_text = erased.find_last_not_of(" \r");
  // The last visible character comes before the final carriage return, so the line ends blanked
  // out.
  EXPECT_LT(last_text, erased.rfind('\r', erased.size() - 2)) << erased;
  status.AddResult("3 files put back, 0 left out, 0 unchanged.");
  status.SetTotal(0);
  // AddResult and SetTotal(0) after the run add nothing to standard error.
  EXPECT_EQ(err.str(), erased);
}

TEST(ConsoleStatus, NothingOnStandardErrorWithoutATerminal) {
  std::ostringstream out, err;
  ConsoleStatus status(out, err, false);
  status.StartItem("a.wga", 100);
  status.SetCurrentMessage("Processing a.wga...");
  status.SetProgress(50);
  status.AddResult("a line");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(), "a line\n");
}

TEST(ConsoleStatus, QuietPrintsOnlyWhatWasLeftOut) {
  std::ostringstream out, err;
  // The fourth argument makes the output quiet.
  ConsoleStatus status(out, err, false, true);
  status.AddResult("x grew by 2 bytes");
  status.AddLeftOut("y greater by 3 bytes.");
  EXPECT_EQ(out.str(), "y greater by 3 bytes.\n");
  // Both calls are counted as results, even though only the left-out line is printed.
  EXPECT_EQ(status.ResultCount(), 2);
}

}  // namespace
}  // namespace quorrin::cli
