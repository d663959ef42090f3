// Extraction then insertion with no file edited gives every game file back byte for byte, and
// the run and its check say nothing was put back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "support/PackBuilder.h"
#include "support/TestFiles.h"

namespace quorrin::cli {
namespace {

using test::ReadFile;
using test::WriteFile;

struct RoundTripCase {
  const char* type;
  std::vector<std::pair<std::string, std::string>> files;  // game files; the first is the item
  std::string unchanged;                                   // the run's summary
};

TEST(UnchangedRoundTrip, EveryKindComesBackByteForByte) {
  const std::vector<RoundTripCase> cases = {
      {"wga",
       {{"game/data.wga", test::BuildPack({{{{"a.tga", "AAAA"}, {"b.txt", ""}, {"c.dat", "CC"}}},
                                           {{{"d.bin", std::string("\0\x70p", 3)}}, "second"}})}},
       "0 files put back, 0 left out, 3 unchanged."},
      {"txt",
       {{"game/talk.txt", "#\"Hello\" #\"[0x1] Bye\"\r\nno strings here\r\n#\"\"\r\n#\"tail\""}},
       "0 files put back, 0 left out, 1 unchanged."},
      {"rsc",
       {{"game/lang/ui.rsc", "menu.txt\r\nhelp.txt\r\n"},
        {"game/lang/menu.txt", "[0x00000000]\r\nStart\r\n[0x00000001]\r\nQuit\r\n"},
        {"game/lang/help.txt", "[0x00000000]\r\nPress \\[0x1F]\r\n"}},
       "0 files put back, 0 left out, 2 unchanged."},
      // Texts pooled as one (letter case aside) and a CR LF inside a text keep their own bytes.
      {"rsc",
       {{"game/lang/ui.rsc", "menu.txt\r\nhelp.txt\r\n"},
        {"game/lang/menu.txt", "[0x00000000]\r\nOPTIONS\r\n[0x00000001]\r\nTwo\r\nlines\r\n"},
        {"game/lang/help.txt",
         "[0x00000000]\r\nOptions\r\n[0x00000001]\r\ntwo\nLines\r\n[0x00000002]\r\nx\r\n"}},
       "0 files put back, 0 left out, 2 unchanged."},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.type);
    test::TempDir dir;
    for (const auto& [name, bytes] : c.files) WriteFile(dir / name, bytes);
    auto out = test::RunCliArgs(
        {"run", "--type", c.type, "--target", dir / "out", dir / c.files.front().first});
    ASSERT_EQ(out.status, 0) << out.err;
    std::string would = c.unchanged;
    would.replace(would.find("put back"), 8, "would be put back");
    auto check = test::RunCliArgs({"check", dir / "out/result.log"});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out, would + "\n");
    auto back =
        test::RunCliArgs({"run", "--type", "log", "--target", dir / "out", dir / "out/result.log"});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_NE(back.out.find(c.unchanged + "\n"), std::string::npos) << back.out;
    for (const auto& [name, bytes] : c.files) EXPECT_EQ(ReadFile(dir / name), bytes) << name;
  }
}

// A text split extracted by an earlier version kept no copy of its pool as split: every block
// takes the pool's text, as it did then, and the run says so once, however often it merges it.
TEST(UnchangedRoundTrip, AnEarlierVersionsSplitIsRebuiltFromThePoolWithOneNote) {
  test::TempDir dir;
  WriteFile(dir / "game/ui.rsc", "menu.txt\r\nhelp.txt\r\n");
  WriteFile(dir / "game/menu.txt", "[0x00000000]\r\nOptions\r\n");
  WriteFile(dir / "game/help.txt", "[0x00000000]\r\nOPTIONS\r\n");
  auto out =
      test::RunCliArgs({"run", "--type", "rsc", "--target", dir / "out", dir / "game/ui.rsc"});
  ASSERT_EQ(out.status, 0) << out.err;
  std::filesystem::remove(dir / "out/ui.orig");
  const std::string note =
      "Note: 1 string pool has no usable copy of the pool as split (an extraction by an earlier "
      "version keeps none), so every block of its texts takes the text as the pool holds it, "
      "letter case and line breaks included: " +
      (dir / "out/ui.txt") + " (no ui.orig).\n";
  auto check = test::RunCliArgs({"check", dir / "out/result.log", dir / "out/result.log"});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, note + "2 files would be put back, 0 left out, 2 unchanged.\n");
  auto back = test::RunCliArgs({"run", "--type", "log", "--target", dir / "out",
                                dir / "out/result.log", dir / "out/result.log"});
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_NE(back.out.find(note + "1 file put back, 0 left out, 3 unchanged.\n"), std::string::npos)
      << back.out;
  EXPECT_EQ(ReadFile(dir / "game/help.txt"), "[0x00000000]\r\nOptions\r\n");
}

}  // namespace
}  // namespace quorrin::cli
