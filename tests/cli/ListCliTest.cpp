// quorrin-cli list: the records of packs, as text and as JSON Lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "common/StringList.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

using test::BuildPack;
using test::CliResult;
using test::U32;
using test::U32At;
using test::WriteFile;

CliResult RunCli(std::vector<std::string> args) {
  return test::RunCliArgs(std::move(args));
}

// Empty groups, a record without data, a name cut by a zero byte, path parts, a tab.
std::string MixedPack() {
  // Record numbers run across groups, so the two non-empty groups give records 0 to 3, and the
  // empty groups take no numbers.
  return BuildPack({{},
                    {{{"gfx\\title.tga", "TTT"}, {"none.wav", ""}}},
                    {},
                    {{{std::string("cut.txt\0hidden", 14), "CC"}, {"a/b:c\td.ini", "I"}}}});
}

TEST(ListCli, OneLinePerRecordInDirectoryOrder) {
  test::TempDir temp;
  const std::string pack = temp / "data.wga";
  WriteFile(pack, MixedPack());
  // The pack's first 32-bit field is where record data starts. Record 0's three bytes lie there,
  // so record 2 starts 3 bytes later and record 3 starts 5 bytes later, after record 2's two
  // bytes.
  const std::string start = std::to_string(U32At(MixedPack(), 0));
  const auto at = [&](int after) { return std::to_string(U32At(MixedPack(), 0) + after); };

  CliResult list = RunCli({"list", pack});

  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.err, "");
  // The columns are record number, size, offset and name. The record without data shows offset 0,
  // and the tab inside a name prints as "?" so every line keeps exactly four tab-separated fields.
  EXPECT_EQ(list.out, "0\t3\t" + start + "\tgfx\\title.tga\n" +  //
                          "1\t0\t0\tnone.wav\n" +                //
                          "2\t2\t" + at(3) + "\tcut.txt\n" +     //
                          "3\t1\t" + at(5) + "\ta/b:c?d.ini\n");
}

TEST(ListCli, SeveralPacksEachUnderTheirPath) {
  test::TempDir temp;
  const std::string one = temp / "one.wga";
  const std::string two = temp / "two.wga";
  WriteFile(one, BuildPack({{{{"a", ""}}}}));
  WriteFile(two, BuildPack({{}, {}}));
  CliResult list = RunCli({"list", one, two});
  ASSERT_EQ(list.status, 0) << list.err;
  // Each pack gets a "path:" header line before its records, so a pack with only empty groups
  // prints just that header.
  EXPECT_EQ(list.out, one + ":\n0\t0\t0\ta\n" + two + ":\n");
}

// A temporary path as a JSON string holds it: "\\" (on Windows) is its only character to escape.
std::string JsonPath(std::string path) {
  // After a backslash is inserted at at, the original moves to at + 1, so the search resumes at at
  // + 2. For example, "a\b" finds at = 1, becomes "a\\b", and the next search from index 3 finds
  // nothing.
  for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 2))
    path.insert(at, 1, '\\');
  return path;
}

TEST(ListCli, JsonGivesTheGroupAndThePathsOfAFullExtraction) {
#ifdef _WIN32
  GTEST_SKIP() << "entry names that are no UTF-8 or hold control characters become Windows file "
                  "names through the entry-name rule, tested with it";
#endif
  test::TempDir temp;
  const std::string pack = temp / "data.wga";
  const std::string bytes = BuildPack({{},
                                       {{{"gfx\\t\xE9te.tga", "TTT"}, {"none.wav", ""}}},
                                       {{{"\"q\"\\\xC3\xA9\x01.txt", "Q"}}}});
  WriteFile(pack, bytes);
  const std::string out = temp / "OUT";

  CliResult list = RunCli({"list", "--json", "--target", out, pack});
  ASSERT_EQ(list.status, 0) << list.err;
  // A control character is bytes on Linux: the file bears it where the listing said.
  CliResult run = RunCli({"run", "--type", "wga", "--target", out, pack});
  ASSERT_EQ(run.status, 0) << run.err;
  const StringList log = LoadStringList(test::PathBelow(out, "result.log"));
  // The log holds two header lines plus one line per record: records 0 to 2.
  ASSERT_EQ(log.size(), 5u);

  const std::string start = std::to_string(U32At(bytes, 0));
  // The third record's data follows the first record's three bytes, because none.wav has no data.
  const std::string third = std::to_string(U32At(bytes, 0) + 3);
  // The byte E9 is no UTF-8: it shows as \uDCE9. C3 A9 is UTF-8 for an e with acute accent.
  EXPECT_EQ(list.out, "{\"pack\":\"" + pack + "\",\"group\":1,\"record\":0,\"size\":3,\"offset\":" +
                          start + ",\"name\":\"gfx\\\\t\\uDCE9te.tga\",\"output\":\"" + out +
                          "/data/TGA/0000_t\\uDCE9te.tga\"}\n"
                          "{\"pack\":\"" +
                          pack +
                          "\",\"group\":1,\"record\":1,\"size\":0,\"offset\":0,"
                          "\"name\":\"none.wav\",\"output\":null}\n"
                          "{\"pack\":\"" +
                          pack + "\",\"group\":2,\"record\":2,\"size\":1,\"offset\":" + third +
                          ",\"name\":\"\\\"q\\\"\\\\\xC3\xA9\\u0001.txt\",\"output\":\"" + out +
                          "/data/TXT/0001_\xC3\xA9\\u0001.txt\"}\n");
  EXPECT_EQ(log[2], test::PathBelow(out, "data/TGA/0000_t\xE9te.tga"));
  EXPECT_EQ(log[3], "NULL");
  EXPECT_EQ(log[4], out + "/data/TXT/0001_\xC3\xA9\x01.txt");
}

TEST(ListCli, ADamagedPackStopsTheListingWithTheExtractorsMessage) {
  test::TempDir temp;
  const std::string good = temp / "good.wga";
  const std::string cut = temp / "cut.wga";
  const std::string later = temp / "later.wga";
  WriteFile(good, BuildPack({{{{"a", ""}}}}));
  // A directory cut inside its second entry record.
  const std::string whole = BuildPack({{{{"x.tga", "X"}, {"y.tga", "Y"}}}});
  // The first field is set to 40 while the file holds only 40 bytes, so reading the directory runs
  // past the end of the data.
  WriteFile(cut, U32(40) + whole.substr(4, 36));
  WriteFile(later, BuildPack({{{{"b", ""}}}}));

  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "json" : "text");
    std::vector<std::string> args = {"list", good, cut, later};
    // --json goes right after "list", ahead of the pack paths.
    if (json) args.insert(args.begin() + 1, "--json");
    CliResult list = RunCli(args);
    EXPECT_EQ(list.status, 1);
    CliResult extract = RunCli({"run", "--type", "wga", "--target", temp / "OUT", cut});
    EXPECT_EQ(extract.status, 1);
    // The first pack is listed whole, nothing of the damaged one, nothing after it.
    EXPECT_EQ(list.out, json ? "{\"pack\":\"" + JsonPath(good) +
                                   "\",\"group\":0,\"record\":0,\"size\":0,\"offset\":0,"
                                   "\"name\":\"a\",\"output\":null}\n"
                             : good + ":\n0\t0\t0\ta\n");
    // rfind with position 0 returns 0 only if the message begins with this prefix.
    EXPECT_EQ(list.err.rfind("Damaged pack " + cut + ": ", 0), 0u) << list.err;
    // list.err with its last character removed must appear inside extract.err, so list and run
    // report the same damage in the same words.
    EXPECT_NE(extract.err.find(list.err.substr(0, list.err.size() - 1)), std::string::npos)
        << extract.err;
  }
}

TEST(ListCli, NeedsAPack) {
  // A missing pack argument is a usage error (2), while a pack file that does not exist is a run
  // failure (1) whose message names the path and which prints nothing on stdout.
  EXPECT_EQ(RunCli({"list"}).status, 2);
  test::TempDir temp;
  CliResult missing = RunCli({"list", temp / "missing.wga"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find(temp / "missing.wga"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");
}

}  // namespace
}  // namespace quorrin
