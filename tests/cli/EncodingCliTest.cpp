// --encoding: pack entry names read in the game's code page become UTF-8 file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "common/StringList.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

using test::BuildPack;
using test::CliResult;

// Runs list and then run on the same pack with the same --encoding and --target, so the output
// path that list predicts must be the file that run actually writes.
TEST(EncodingCli, NamesInTheCodePageGiveUtf8FilesAndTheListingAgrees) {
  test::TempDir temp;
  const std::string pack = temp / "data.wga";
  // One group holds one entry with data "M". Its name bytes are not valid UTF-8, so only the code
  // page given to --encoding makes them readable.
  test::WriteFile(pack, BuildPack({{{{"\xCC\xE5\xED\xFE.txt", "M"}}}}));  // "Меню" in 1251
  const std::string out = temp / "OUT";
  // The expected file sits below the target, then the pack's base name, then a folder for the
  // upper-cased extension. Its name is the first data record's "0000_" prefix followed by the
  // converted UTF-8 name.
  const std::string file =
      JoinPath(JoinPath(JoinPath(out, "data"), "TXT"), "0000_\xD0\x9C\xD0\xB5\xD0\xBD\xD1\x8E.txt");

  CliResult list =
      test::RunCliArgs({"list", "--json", "--encoding", "windows-1251", "--target", out, pack});
  ASSERT_EQ(list.status, 0) << list.err;
  CliResult run = test::RunCliArgs(
      {"run", "--type", "wga", "--encoding", "windows-1251", "--target", out, pack});
  ASSERT_EQ(run.status, 0) << run.err;
  const StringList log = LoadStringList(JoinPath(out, "result.log"));
  // The log has two header lines and then one line per record, so log[2] is the single entry's
  // output path.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], file);
  EXPECT_TRUE(PathExists(file));
  // JSON writes "\" doubled.
  std::string json_file;
  // Only backslashes need doubling here, because the UTF-8 bytes of the converted name are valid
  // and pass through the JSON unchanged.
  for (char c : file) json_file += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_NE(list.out.find("\"output\":\"" + json_file + "\""), std::string::npos) << list.out;
}

TEST(EncodingCli, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Both cases are usage errors with status 2: an unknown code page, and a known code page with a
  // type other than wga.
  const Case cases[] = {
      {{"run", "--type", "wga", "--encoding", "no-such-code-page", "--target", "OUT", "a.wga"},
       "Unknown encoding: no-such-code-page"},
      {{"run", "--type", "txt", "--encoding", "windows-1252", "--target", "OUT", "a.txt"},
       "--encoding names the code page of pack entry names: it needs --type wga."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    CliResult result = test::RunCliArgs(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace quorrin
