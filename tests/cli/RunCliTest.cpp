/*
 * Runs quorrin-cli's run command in process through test::RunCliArgs and checks its exit status,
 * its output and the result.log it writes. The cases cover one log section per script, the type
 * taken from the extension, --scan filling the job list, and an lst project list that replaces the
 * job list and writes no log. Exit codes are 0 for help, 1 for a run that stops on an error and 2
 * for usage errors.
 */
#include "cli/CliRunner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/PathText.h"
#include "common/StringList.h"
#include "support/TestSupport.h"

namespace quorrin::cli {
namespace {

using test::CliResult;

CliResult Cli(std::vector<std::string> args) {
  return test::RunCliArgs(std::move(args));
}

TEST(RunCli, TwoScriptsGiveTwoSections) {
  test::TempDir dir;
  test::WriteFile(dir / "a.txt", "");
  test::WriteFile(dir / "b.txt", "");
  // The working folder moves to dir, so the relative OUT and file names resolve there, while the
  // log still records absolute source paths.
  std::filesystem::current_path(dir.path());
  auto result = Cli({"run", "--type", "txt", "--target", "OUT", "a.txt", "b.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Operation complete!"), std::string::npos);
  auto log = LoadStringList(dir / "OUT/result.log");
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], "#Format: TXT");
  EXPECT_EQ(log[1], "#Source: " + JoinPath(dir.str(), "a.txt"));
  // Each script starts its own section with a #Format line, so two scripts give two.
  EXPECT_EQ(std::count(log.begin(), log.end(), "#Format: TXT"), 2);
  EXPECT_NE(std::find(log.begin(), log.end(), "#Source: " + JoinPath(dir.str(), "b.txt")),
            log.end());
}

TEST(RunCli, TypeFollowsTheFirstExtension) {
  test::TempDir dir;
  // An upper-case extension still selects the type; the log's first line shows RSC.
  test::WriteFile(dir / "x.RSC", "");
  auto result = Cli({"run", "--target", dir / "out", dir / "x.RSC"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(LoadStringList(dir / "out/result.log").front(), "#Format: RSC");
}

TEST(RunCli, ScanFillsTheJobList) {
  test::TempDir dir;
  test::WriteFile(dir / "game/sub/b.txt", "");
  test::WriteFile(dir / "game/a.txt", "");
  auto result = Cli({"run", "--type", "txt", "--scan", dir / "game", "--target", dir / "out"});
  EXPECT_EQ(result.status, 0) << result.err;
  auto log = LoadStringList(dir / "out/result.log");
  std::vector<std::string> sources;
  for (const auto& line : log)
    if (line.rfind("#Source: ", 0) == 0) sources.push_back(line.substr(9));
  // Sources appear in the order the scan finds them; here the subfolder's file comes before a.txt.
  EXPECT_EQ(sources, (std::vector<std::string>{test::PathBelow(dir / "game", "sub/b.txt"),
                                               test::PathBelow(dir / "game", "a.txt")}));
}

TEST(RunCli, ProjectListReplacesTheJobListAndWritesNoLog) {
  test::TempDir dir;
  // A log whose only section names a container that is not there: its section is left out.
  SaveStringList(dir / "gone.log", {"#Format: WGA", "#Source: " + (dir / "gone.wga")});
  SaveStringList(dir / "p.lst", {dir / "gone.log"});
  auto result = Cli({"run", "--type", "lst", "--target", dir / "out", dir / "p.lst"});
  // Status 3 with a report on stdout: the section is left out and nothing is changed; the target
  // folder is still created but gets no log and no undo store.
  EXPECT_EQ(result.status, 3) << result.err;
  EXPECT_EQ(result.out, (dir / "gone.log") + ": " + (dir / "gone.wga") +
                            " is missing; nothing of its section was put back.\n"
                            "No game file was changed; no undo record kept.\n"
                            "0 files put back, 1 left out, 0 unchanged.\nOperation complete!\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "out"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out/result.log"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out/.quorrin-undo"));
}

TEST(RunCli, UsageErrorsExitWithTwo) {
  test::TempDir dir;
  const std::vector<std::vector<std::string>> bad = {
      {"run", "a.txt"},                                          // no --target
      {"run", "--target", dir / "o", "a.bin"},                   // no type
      {"run", "--target", dir / "o", "--type", "exe", "a.bin"},  // unknown type
      {"run", "--target", dir / "o", "--scan", dir.str()},       // scan without type
      {"run", "--target", dir / "o", "--type", "lst", "a.lst", "b.lst"},
      {"frobnicate"},
      {},
  };
  for (const auto& args : bad) {
    auto result = Cli(args);
    EXPECT_EQ(result.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(result.err.find("Usage"), std::string::npos);
    // The usage text names the program as it is called.
    if (!args.empty() && args[0] == "run") {
      EXPECT_NE(result.err.find("Usage: quorrin-cli run "), std::string::npos) << result.err;
    }
  }
}

TEST(RunCli, HelpExitsWithZero) {
  for (auto args :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"run", "--help"}}) {
    auto result = Cli(args);
    EXPECT_EQ(result.status, 0);
    // run --help must mention --target; for plain --help the only demand is that --target is not
    // at the very start of the output.
    EXPECT_NE(result.out.find("--target"), args.size() == 2 ? std::string::npos : 0u);
  }
}

TEST(RunCli, ErrorEndsTheRunWithStatusOne) {
  test::TempDir dir;
  // A regular file sits where the target folder should go, so the run fails with status 1, a
  // message on stderr and no completion line.
  test::WriteFile(dir / "blocker", "a file where the target directory should be");
  test::WriteFile(dir / "a.txt", "");
  auto result = Cli({"run", "--type", "txt", "--target", dir / "blocker", dir / "a.txt"});
  EXPECT_EQ(result.status, 1);
  EXPECT_FALSE(result.err.empty());
  EXPECT_EQ(result.out.find("Operation complete!"), std::string::npos);
}

}  // namespace
}  // namespace quorrin::cli
