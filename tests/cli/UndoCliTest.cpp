// quorrin-cli undo, in process: runs put back edited files, undo walks them back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

using test::ReadFile;
using test::RunCliArgs;
using test::WriteFile;

// Builds a two-entry pack, extracts it, then makes two insertion runs that each put a new text
// into the extracted a.txt, saving the pack after each run; undo must then give back the pack
// after run 1, then the original pack, and a third undo must fail with status 1 and leave the pack
// as it is.
TEST(UndoCliTest, EachUndoStepsBackOneRunDownToTheOriginal) {
  test::TempDir temp;
  const std::string pack = temp / "game/data.wga";
  const std::string original_pack = test::BuildPack({{{{"a.txt", "AAAA"}, {"b.txt", "BB"}}}});
  WriteFile(pack, original_pack);
  const std::string out = temp / "out";
  ASSERT_EQ(RunCliArgs({"run", "--type", "wga", "--target", out, pack}).status, 0);

  struct Step {
    std::string a;
    std::string pack_after;  // filled as the runs go
  };
  std::vector<Step> steps = {{"aaaa", ""}, {"xy", ""}};
  // Each run reads result.log, so the edited a.txt goes back into the pack; the bytes saved in
  // pack_after are what the matching undo is checked against.
  for (Step& step : steps) {
    WriteFile(test::PathBelow(out, "data/TXT/0000_a.txt"), step.a);
    const auto run =
        RunCliArgs({"run", "--type", "log", "--target", out, test::PathBelow(out, "result.log")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Undo record: "), std::string::npos) << run.out;
    step.pack_after = ReadFile(pack);
  }
  // Without these two checks, runs that left the pack unchanged would let the undo comparisons
  // below pass without anything being restored.
  ASSERT_NE(steps[0].pack_after, steps[1].pack_after);
  ASSERT_NE(steps[0].pack_after, original_pack);

  auto undo = RunCliArgs({"undo", "--target", out});
  ASSERT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(ReadFile(pack), steps[0].pack_after);
  EXPECT_NE(undo.out.find("1 game file restored"), std::string::npos) << undo.out;
  EXPECT_NE(undo.out.find("1 earlier insertion run can still be undone."), std::string::npos);

  undo = RunCliArgs({"undo", "--target", out});
  ASSERT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(ReadFile(pack), original_pack);

  undo = RunCliArgs({"undo", "--target", out});
  EXPECT_EQ(undo.status, 1);
  EXPECT_EQ(undo.err, "Nothing to undo in " + out + ".\n");
  EXPECT_EQ(ReadFile(pack), original_pack);
}

// A target that does not exist and one that holds no undo record both give status 1 with the same
// message, and a missing --target gives status 2; rfind(prefix, 0) == 0 is a prefix test.
TEST(UndoCliTest, NothingToUndoAndUsage) {
  test::TempDir temp;
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err_start;
  } cases[] = {
      {{"undo", "--target", temp / "never-used"},
       1,
       "Nothing to undo in " + (temp / "never-used") + ".\n"},
      {{"undo", "--target", temp.str()}, 1, "Nothing to undo in " + temp.str() + ".\n"},
      {{"undo"}, 2, "--target is required"},
  };
  for (const auto& c : cases) {
    const auto result = RunCliArgs(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err.rfind(c.err_start, 0), 0u) << result.err;
    // Undo must not create the target directory it was asked about.
    EXPECT_FALSE(std::filesystem::exists(temp / "never-used"));
  }
}

}  // namespace
}  // namespace quorrin
