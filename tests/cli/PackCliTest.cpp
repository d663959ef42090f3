// The pack round trip through quorrin-cli, in process.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "common/StringList.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

using test::CliResult;

using test::ReadFile;
using test::WriteFile;

// Each test below passes the argument list exactly as a user would type it after quorrin-cli.
CliResult RunCli(std::vector<std::string> args) {
  return test::RunCliArgs(std::move(args));
}

TEST(PackCliTest, ExtractsAndPutsBack) {
  test::TempDir temp;
  const std::string pack = temp / "game/data.wga";
  // One pack with two entries, the second empty, so the totals below count only the four bytes of
  // a.tga and a single extracted file.
  WriteFile(pack, test::BuildPack({{{{"a.tga", "AAAA"}, {"b.txt", ""}}}}));
  const std::string out = temp / "OUT";

  CliResult extract = RunCli({"run", "--type", "wga", "--target", out, pack});
  ASSERT_EQ(extract.status, 0) << extract.err;
  EXPECT_EQ(extract.out,
            "Total 4 bytes extracted.\nOperation complete!\n1 file (4 bytes) extracted into " +
                out + ", listed in " + test::PathBelow(out, "result.log\n"));
  const std::string a = test::PathBelow(out, "data/TGA/0000_a.tga");
  EXPECT_EQ(LoadStringList(test::PathBelow(out, "result.log")),
            (StringList{"#Format: WGA", "#Source: " + pack, a, "NULL"}));

  // The insertion run below reads result.log, finds the pack named on its #Source line and writes
  // the shorter dump back into it.
  WriteFile(a, "aa");
  CliResult insert =
      RunCli({"run", "--type", "log", "--target", out, test::PathBelow(out, "result.log")});
  ASSERT_EQ(insert.status, 0) << insert.err;
  const std::string bytes = ReadFile(pack);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "aapp");
}

TEST(PackCliTest, DamagedPackExitsWithTheError) {
  test::TempDir temp;
  const std::string pack = temp / "game/data.wga";
  // A pack that opens with a directory size of 99 and has only one byte after it; extraction stops
  // with status 1 and an error naming that size.
  WriteFile(pack, test::U32(99) + "x");
  CliResult extract = RunCli({"run", "--type", "wga", "--target", temp / "OUT", pack});
  EXPECT_EQ(extract.status, 1);
  EXPECT_NE(extract.err.find("Damaged pack " + pack + ": directory size 99"), std::string::npos)
      << extract.err;
}

}  // namespace
}  // namespace quorrin
