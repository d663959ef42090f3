/*
 * Checks that CommandLineAnswer gives the text to print for --version or --help, and no answer
 * when the window should open; each pattern must match that text whole.
 */
#include "CommandLineAnswer.h"

#include <gtest/gtest.h>

#include <regex>

namespace quorrin::app {
namespace {

TEST(CommandLineAnswer, HelpAndVersionAnswerWithoutAWindow) {
  struct Case {
    std::vector<std::string> args;
    std::string pattern;  // empty: the window opens
  };
  const std::vector<Case> cases = {
      {{"--version"}, "quorrin [0-9]+\\.[0-9]+\\.[0-9]+\n"},
      {{"-platform", "offscreen", "--version", "--help"}, "quorrin [0-9.]+\n"},
      {{"--help"}, "Usage: quorrin \\[OPTIONS\\] \\[FILE...\\]\n[^]*--version[^]*"},
      {{"-h"}, "Usage: quorrin [^]*"},
      {{}, ""},
      {{"data.wga", "-platform", "offscreen"}, ""},
  };
  for (const Case& c : cases) {
    const auto answer = CommandLineAnswer(c.args);
    // An empty pattern means no answer is expected, so having an answer must match having a
    // pattern.
    ASSERT_EQ(answer.has_value(), !c.pattern.empty()) << c.pattern;
    if (answer) {
      EXPECT_TRUE(std::regex_match(*answer, std::regex(c.pattern))) << *answer;
    }
  }
}

}  // namespace
}  // namespace quorrin::app
