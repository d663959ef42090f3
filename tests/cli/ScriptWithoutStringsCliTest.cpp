// Scripts with and without strings, their dumps there or gone, put back through `run` and
// told by `check`: a script that held no string has no dump to miss.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/CliRunner.h"
#include "support/TestFiles.h"

namespace quorrin::cli {
namespace {

using test::ReadFile;
using test::WriteFile;

struct ScriptCase {
  const char* name;
  std::string script;        // the game's script at extraction
  std::string edited_dump;   // written over the dump before putting back; empty: untouched
  bool remove_dump = false;  // the dump is deleted before putting back
  bool remove_listing = false;
  std::string script_later;  // the game's script after extraction; empty: as extracted
  std::string summary;       // of `run`; `check` says the same with "would be"
  int status = 0;
  std::string script_after;  // the game's script after the run
  std::string
      told;  // a result line the run and the check print, DUMP for the dump's path; empty: none
};

class ScriptWithoutStrings : public ::testing::TestWithParam<ScriptCase> {
 protected:
  test::TempDir dir;
};

TEST_P(ScriptWithoutStrings, RunAndCheckCountIt) {
  const ScriptCase& c = GetParam();
  const std::string game = dir / "game/talk.txt";
  const std::string dump = dir / "out/talk.txt";
  const std::string listing = dir / "out/talk.dmp";
  WriteFile(game, c.script);
  const auto extracted = test::RunCliArgs({"run", "--type", "txt", "--target", dir / "out", game});
  ASSERT_EQ(extracted.status, 0) << extracted.out << extracted.err;
  ASSERT_TRUE(std::filesystem::exists(listing));
  if (!c.edited_dump.empty()) WriteFile(dump, c.edited_dump);
  if (c.remove_dump) std::filesystem::remove(dump);
  if (c.remove_listing) std::filesystem::remove(listing);
  if (!c.script_later.empty()) WriteFile(game, c.script_later);
  const std::string before = ReadFile(game);

  const auto check = test::RunCliArgs({"check", dir / "out/result.log"});
  EXPECT_EQ(check.status, c.status) << check.out << check.err;
  std::string would = c.summary;
  would.replace(would.find(" put back"), 0, " would be");
  EXPECT_NE(check.out.find(would), std::string::npos) << check.out;
  EXPECT_EQ(ReadFile(game), before);

  const auto run =
      test::RunCliArgs({"run", "--type", "log", "--target", dir / "out", dir / "out/result.log"});
  EXPECT_EQ(run.status, c.status) << run.out << run.err;
  EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
  EXPECT_EQ(ReadFile(game), c.script_after);
  if (c.told.empty()) {
    EXPECT_EQ(run.out.find("left unchanged"), std::string::npos) << run.out;
    EXPECT_EQ(check.out.find("left unchanged"), std::string::npos) << check.out;
  } else {
    std::string told = c.told;
    if (const auto at = told.find("DUMP"); at != std::string::npos) told.replace(at, 4, dump);
    EXPECT_NE(run.out.find(told), std::string::npos) << run.out;
    EXPECT_NE(check.out.find(told), std::string::npos) << check.out;
  }
}

const std::string kTwoStrings = "#\"Hello\" #\"Bye\"\r\n";
const std::string kNoString = "; a script of settings\r\nvolume = 3\r\n# \r\n";
const std::string kTwoBlocks = "[0x00000000]\r\nHallo\r\n[0x00000001]\r\nTschuess\r\n";

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptWithoutStrings,
    ::testing::Values(ScriptCase{"StringsDumpUntouched", kTwoStrings, "", false, false, "",
                                 "0 files put back, 0 left out, 1 unchanged.", 0, kTwoStrings, ""},
                      ScriptCase{"StringsDumpEdited", kTwoStrings, kTwoBlocks, false, false, "",
                                 "1 file put back, 0 left out, 0 unchanged.", 0,
                                 "#\"Hallo\" #\"Tschuess\"\r\n", ""},
                      ScriptCase{"StringsDumpGone", kTwoStrings, "", true, false, "",
                                 "0 files put back, 1 left out, 0 unchanged.", 3, kTwoStrings,
                                 "its dump DUMP is missing"},
                      ScriptCase{"NoStringNoDump", kNoString, "", false, false, "",
                                 "0 files put back, 0 left out, 1 unchanged.", 0, kNoString, ""},
                      ScriptCase{"NoStringListingGoneToo", kNoString, "", false, true, "",
                                 "0 files put back, 1 left out, 0 unchanged.", 3, kNoString,
                                 "its dump DUMP is missing"},
                      ScriptCase{"NoStringThenStringsAdded", kNoString, "", false, false,
                                 kTwoStrings, "0 files put back, 1 left out, 0 unchanged.", 3,
                                 kTwoStrings, "it has 2 strings, but its extraction found none"}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorrin::cli
