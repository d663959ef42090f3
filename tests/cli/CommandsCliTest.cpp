// The program's own commands: --version, help, unknown commands, and the bash completion made
// from the command definitions.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BashCompletion.h"
#include "cli/CliRunner.h"

namespace quorrin {
namespace {

using test::RunCliArgs;

// The first words of the lines of a help text's section ("Subcommands:", "Options:").
std::vector<std::string> SectionWords(const std::string& help, const std::string& section) {
  // Reading starts right after the section heading, and the first getline drops the rest of the
  // heading line. The loop stops at the first blank line.
  std::istringstream lines(help.substr(help.find(section) + section.size()));
  std::vector<std::string> words;
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line) && !line.empty()) {
    std::istringstream fields(line);
    std::string word;
    // Keeps only lines indented by exactly two spaces, since deeper-indented lines continue a
    // description. The first whitespace field stays whole, e.g. "-h,--help".
    if (line.rfind("  ", 0) == 0 && fields >> word && line.rfind("   ", 0) != 0)
      words.push_back(word);
  }
  return words;
}

std::vector<std::string> Commands() {
  // The command list is taken from the top-level help, so the tests follow whatever commands it
  // shows.
  return SectionWords(RunCliArgs({"--help"}).out, "Subcommands:");
}

// "-h,--help" and "--depth" as typed.
std::vector<std::string> OptionNames(const std::string& command) {
  std::vector<std::string> names;
  // Splits a field such as "-h,--help" into "-h" and "--help".
  for (const std::string& field : SectionWords(RunCliArgs({command, "--help"}).out, "Options:")) {
    std::istringstream parts(field);
    std::string name;
    while (std::getline(parts, name, ',')) names.push_back(name);
  }
  return names;
}

TEST(CommandsCli, VersionNamesTheProgram) {
  const auto result = RunCliArgs({"--version"});
  EXPECT_EQ(result.status, 0);
  // regex_match must cover the whole output: the name, three dot-separated numbers and a single
  // newline.
  EXPECT_TRUE(std::regex_match(result.out, std::regex("quorrin-cli [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << result.out;
  EXPECT_EQ(result.err, "");
}

TEST(CommandsCli, HelpCommandPrintsTheSameHelpAsTheOption) {
  const std::vector<std::string> commands = Commands();
  // Requires at least four commands, so the loop below has something to compare.
  ASSERT_GE(commands.size(), 4u);
  EXPECT_EQ(RunCliArgs({"help"}).out, RunCliArgs({"--help"}).out);
  for (const std::string& command : commands) {
    const auto help = RunCliArgs({"help", command});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_EQ(help.out, RunCliArgs({command, "--help"}).out) << command;
  }
}

TEST(CommandsCli, UnknownCommandIsNamedWithTheCommandsThereAre) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"frobnicate"}, std::vector<std::string>{"help", "frobnicate"}}) {
    const auto result = RunCliArgs(args);
    EXPECT_EQ(result.status, 2);
    const std::size_t named = result.err.find("Unknown command \"frobnicate\"; the commands are: ");
    ASSERT_NE(named, std::string::npos) << result.err;
    // The command list is the rest of the error line, starting at the "Unknown command" phrase.
    const std::string list = result.err.substr(named, result.err.find('\n', named) - named);
    for (const std::string& command : Commands())
      EXPECT_NE(list.find(" " + command), std::string::npos) << command << " in " << list;
    // The hidden command is no command a user looks for.
    EXPECT_EQ(list.find("bash-completion"), std::string::npos);
  }
}

// Parsing alone would complain about the missing --target first.
TEST(CommandsCli, UnknownOptionIsNamed) {
  // Covers an option after a command, one with "=value", one before any command, and one inside
  // the nested "po export" command.
  const std::vector<std::vector<std::string>> cases = {
      {"run", "--bogus", "a.wga"},
      {"undo", "--bogus=1"},
      {"--bogus", "run"},
      {"po", "export", "--encoding", "UTF-8", "--bogus", "a.log", "b.po"}};
  for (const auto& args : cases) {
    const auto result = RunCliArgs(args);
    EXPECT_EQ(result.status, 2);
    // rfind with position 0 tests that standard error starts with this message.
    EXPECT_EQ(result.err.rfind("Unknown option --bogus.\n\n", 0), 0u) << result.err;
    // A leading option gets the top-level usage, and the nested command gets "po export ". Every
    // other case gets the command's own name.
    const std::string usage = args[0] == "--bogus" ? ""
                              : args[0] == "po"    ? "po export "
                                                   : args[0] + " ";
    EXPECT_NE(result.err.find("Usage: quorrin-cli " + usage), std::string::npos) << result.err;
  }
  // A nested command's own usage error shows that command's help.
  const auto result = RunCliArgs({"po", "import", "only-one.po"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("Usage: quorrin-cli po import "), std::string::npos) << result.err;
}

TEST(CommandsCli, CompletionKnowsEveryCommandAndOption) {
  const auto result = RunCliArgs({"bash-completion"});
  ASSERT_EQ(result.status, 0);
  const std::string& script = result.out;
  EXPECT_NE(script.find("complete -o filenames -F _quorrin_cli quorrin-cli\n"), std::string::npos);
  for (const std::string& command : Commands()) {
    // Each command has its own case arm in the script. The "words='...'" that follows the arm
    // lists what it completes.
    const std::size_t arm = script.find("\n    " + command + ")\n");
    ASSERT_NE(arm, std::string::npos) << command;
    // The 7 skips the characters of "words='" themselves.
    const std::size_t words = script.find("words='", arm) + 7;
    // Padding with spaces lets each option be found as a whole word, so "--type" cannot match
    // inside a longer option name.
    const std::string line = " " + script.substr(words, script.find('\'', words) - words) + " ";
    for (const std::string& option : OptionNames(command))
      EXPECT_NE(line.find(" " + option + " "), std::string::npos)
          << command << " " << option << " in " << line;
  }
  // An option checked against a set of values completes them.
  EXPECT_NE(script.find("--type) COMPREPLY=($(compgen -W 'wga txt rsc lst log'"),
            std::string::npos);
  // The hidden command does not appear anywhere in the script, not even in its own arm.
  EXPECT_EQ(script.find("bash-completion"), std::string::npos);
}

// A command with commands of its own offers their names right after it.
TEST(CommandsCli, CompletionOffersNestedCommands) {
  // A hand-built App lets nested-command completion be tested apart from the real program's
  // commands.
  CLI::App app{"test", "prog"};
  CLI::App* outer = app.add_subcommand("outer", "has commands");
  outer->add_subcommand("first", "one");
  outer->add_subcommand("second", "two");
  app.add_subcommand("plain", "none");
  const std::string script = cli::BashCompletion(app);
  EXPECT_NE(script.find("[[ $prev == outer && $cur != -* ]] && { COMPREPLY=($(compgen -W "
                        "'first second' -- \"$cur\")); return; }"),
            std::string::npos)
      << script;
  // A command without subcommands gets no "$prev ==" clause.
  EXPECT_EQ(script.find("$prev == plain"), std::string::npos) << script;
}

}  // namespace
}  // namespace quorrin
