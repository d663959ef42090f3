// quorrin-cli run --only: extraction of chosen pack entries, and their way back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "common/PathText.h"
#include "common/StringList.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

using test::BuildPack;
using test::CliResult;
using test::ReadFile;
using test::U32;
using test::U32At;
using test::WriteFile;

CliResult RunCli(std::vector<std::string> args) {
  return test::RunCliArgs(std::move(args));
}

// The pack with the data of the entry named name replaced by the edited bytes, filled up with
// "p" to the old size, and its DataSize set to the edited length.
std::string PutBack(std::string pack, const std::string& name, const std::string& edited) {
  // The first match of name in the bytes must be its directory entry. The two 32-bit fields right
  // after it are the offset and then the DataSize.
  const std::size_t field = pack.find(name) + name.size();
  const std::uint32_t offset = U32At(pack, field);
  const std::uint32_t size = U32At(pack, field + 4);
  // The data area keeps its old length, so edited must be no longer than the old data. For
  // example, "FFFF" edited to "ff" becomes "ffpp", and the size field becomes 2.
  pack.replace(offset, size, edited + std::string(size - edited.size(), 'p'));
  pack.replace(field + 4, 4, U32(static_cast<std::uint32_t>(edited.size())));
  return pack;
}

TEST(OnlyCli, ChosenEntriesGoOutAndComeBackTheOthersStayAlone) {
  test::TempDir temp;
  const std::string pack = temp / "game/data.wga";
  const std::string original = BuildPack({{{{"gfx\\Font.TGA", "FFFF"}, {"b.txt", "BBBB"}}},
                                          {},
                                          {{{"none.tga", ""}, {"menu/Strings.ini", "SSSS"}}}});
  WriteFile(pack, original);
  const std::string out = temp / "OUT";

  // "*.tga" picks "Font.TGA" as well as "none.tga", so the match ignores case. "menu/Strings.ini"
  // is picked by one of the two menu patterns, and "b.txt" is picked by none of them.
  CliResult extract = RunCli({"run", "--type", "wga", "--target", out, "--only", "*.tga", "--only",
                              "MENU\\*", "--only", "menu/*", pack});
  ASSERT_EQ(extract.status, 0) << extract.err;
  const std::string font = test::PathBelow(out, "data/TGA/0000_Font.TGA");
  const std::string strings = test::PathBelow(out, "data/INI/0002_Strings.ini");
  // Each record keeps its own line: b.txt, which was not chosen, and the empty none.tga both get
  // "NULL", so later lines still line up with their records.
  EXPECT_EQ(LoadStringList(test::PathBelow(out, "result.log")),
            (StringList{"#Format: WGA", "#Source: " + pack, font, "NULL", "NULL", strings}));
  EXPECT_FALSE(PathExists(test::PathBelow(out, "data/TXT/0001_b.txt")));
  // Two files of 8 bytes are "FFFF" and "SSSS". The chosen empty entry counts as chosen but writes
  // no file.
  EXPECT_NE(extract.out.find("2 files (8 bytes) extracted into " + out), std::string::npos)
      << extract.out;
  EXPECT_NE(extract.out.find("3 of 4 entries chosen by --only"), std::string::npos) << extract.out;

  // The chosen files edited, and a file where a full extraction would have put the entry
  // that was not chosen: its "NULL" line keeps it out.
  WriteFile(font, "ff");
  WriteFile(strings, "sss");
  WriteFile(test::PathBelow(out, "data/TXT/0001_b.txt"), "bb");
  // A file literally named "NULL" must not be read for the NULL lines.
  WriteFile(test::PathBelow(out, "NULL"), "nn");
  CliResult insert =
      RunCli({"run", "--type", "log", "--target", out, test::PathBelow(out, "result.log")});
  ASSERT_EQ(insert.status, 0) << insert.err << insert.out;

  // Only the two chosen entries change. b.txt keeps "BBBB" even though an edited file sits at its
  // full-extraction path.
  EXPECT_EQ(ReadFile(pack),
            PutBack(PutBack(original, "gfx\\Font.TGA", "ff"), "menu/Strings.ini", "sss"));
}

TEST(OnlyCli, NothingChosenWritesOnlyTheLog) {
  test::TempDir temp;
  const std::string pack = temp / "data.wga";
  WriteFile(pack, BuildPack({{{{"a.tga", "A"}, {"b.txt", "B"}}}}));
  const std::string out = temp / "OUT";
  CliResult extract = RunCli({"run", "--type", "wga", "--target", out, "--only", "*.wav", pack});
  ASSERT_EQ(extract.status, 0) << extract.err;
  EXPECT_NE(extract.out.find("0 of 2 entries chosen"), std::string::npos) << extract.out;
  EXPECT_EQ(LoadStringList(test::PathBelow(out, "result.log")),
            (StringList{"#Format: WGA", "#Source: " + pack, "NULL", "NULL"}));
  // When nothing is chosen, not even the data folder is created.
  EXPECT_FALSE(PathExists(test::PathBelow(out, "data")));
}

TEST(OnlyCli, OnlyTheChosenOutputsAreChecked) {
  // data.wga and data.old.wga share the folder "data"; their first entries would meet.
  test::TempDir temp;
  const std::string one = temp / "data.wga";
  const std::string two = temp / "data.old.wga";
  WriteFile(one, BuildPack({{{{"a.tga", "1"}, {"b.tga", "1"}}}}));
  WriteFile(two, BuildPack({{{{"a.tga", "2"}, {"c.tga", "2"}}}}));
  // Without --only, both packs would write data/TGA/0000_a.tga, so the run fails with 1 before
  // extracting.
  CliResult full = RunCli({"run", "--type", "wga", "--target", temp / "FULL", one, two});
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("Two job items would write the same file"), std::string::npos)
      << full.err;

  // Leaving out the a.tga entries removes the clash. b and c both get the prefix 0001 but
  // different names, so they do not meet.
  CliResult some = RunCli({"run", "--type", "wga", "--target", temp / "SOME", "--only", "b*",
                           "--only", "c*", one, two});
  ASSERT_EQ(some.status, 0) << some.err;
  EXPECT_EQ(ReadFile(temp / "SOME/data/TGA/0001_b.tga"), "1");
  EXPECT_EQ(ReadFile(temp / "SOME/data/TGA/0001_c.tga"), "2");
  EXPECT_FALSE(PathExists(temp / "SOME/data/TGA/0000_a.tga"));
  EXPECT_NE(some.out.find("2 of 4 entries chosen"), std::string::npos) << some.out;
}

TEST(OnlyCli, OtherTypesRefuseIt) {
  test::TempDir temp;
  WriteFile(temp / "a.txt", "");
  // --only is refused with 2 for the txt type, for the default type and for the log type. The
  // refusal comes before the target folder is created.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"run", "--type", "txt", "--target", temp / "OUT", "--only", "*",
                                 temp / "a.txt"},
        std::vector<std::string>{"run", "--target", temp / "OUT", "--only", "*", temp / "a.txt"},
        std::vector<std::string>{"run", "--type", "log", "--target", temp / "OUT", "--only", "*",
                                 temp / "a.txt"}}) {
    CliResult run = RunCli(args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("--only"), std::string::npos) << run.err;
    EXPECT_FALSE(PathExists(temp / "OUT"));
  }
}

}  // namespace
}  // namespace quorrin
