#include "ConsoleStatus.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quorrin::cli {
namespace {

TEST(ConsoleStatus, ErrorMessageErasesTheProgressLineFirst) {
  std::ostringstream out, err;
  ConsoleStatus status(out, err, true);
  status.SetCurrentMessage("Processing a rather long file name.wga...");
  status.PumpMessages();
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
  EXPECT_EQ(before.substr(1, before.size() - 2).find_first_not_of(' '), std::string::npos);
}

TEST(ConsoleStatus, ErrorMessageAloneWithoutAProgressDisplay) {
  std::ostringstream out, err;
  ConsoleStatus status(out, err, false);
  status.SetCurrentMessage("Processing a.wga...");
  status.ReportError("Stream read error");
  EXPECT_EQ(err.str(), "Stream read error\n");
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace quorrin::cli
