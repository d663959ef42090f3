// Extraction then insertion with no file edited gives every game file back byte for byte, and
// the run says nothing was put back.
#include <gtest/gtest.h>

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
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.type);
    test::TempDir dir;
    for (const auto& [name, bytes] : c.files) WriteFile(dir / name, bytes);
    auto out = test::RunCliArgs(
        {"run", "--type", c.type, "--target", dir / "out", dir / c.files.front().first});
    ASSERT_EQ(out.status, 0) << out.err;
    auto back =
        test::RunCliArgs({"run", "--type", "log", "--target", dir / "out", dir / "out/result.log"});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_NE(back.out.find(c.unchanged + "\n"), std::string::npos) << back.out;
    for (const auto& [name, bytes] : c.files) EXPECT_EQ(ReadFile(dir / name), bytes) << name;
  }
}

}  // namespace
}  // namespace quorrin::cli
