// Scripts and text splits there and back through quorrin-cli, as a user runs them.
#include <gtest/gtest.h>

#include "cli/CliRunner.h"
#include "support/TestFiles.h"

namespace quorrin::cli {
namespace {

using test::ReadFile;
using test::WriteFile;

// Runs scripts and text splits out of the game and back through quorrin-cli: each test extracts
// with `run --type txt` or `--type rsc` into out/, sometimes edits the dump, then replays
// out/result.log with `run --type log` and compares the game file. TextCli gives each test a fresh
// TempDir and a Run helper that forwards to test::RunCliArgs. The cases cover byte-exact round
// trips, a string whose edited text cannot go back, a split's dump read from a list, and a list
// naming a file that does not exist.
class TextCli : public ::testing::Test {
 protected:
  test::CliResult Run(std::vector<std::string> args) { return test::RunCliArgs(std::move(args)); }

  test::TempDir dir;
};

// An untouched dump gives every script back byte for byte, "[0x" in its strings included.
TEST_F(TextCli, UntouchedScriptRoundTripIsByteExact) {
  // Strings holding "[0x" text, an empty string, a bare line feed inside a string, and a file
  // without a final line end must all come back unchanged.
  const std::string scripts[] = {
      "#\"Error [0xFF] occurred\"\r\n",
      "#\"[0x]\" #\"[0x00000001]\"\r\n#\"\"\r\n",
      "#\"line\n[0x00000000]\" #\"\\\\[0x\"\r\n#\"tail\"",
  };
  for (const std::string& script : scripts) {
    // All three scripts reuse one folder, so each extraction writes over the previous one's out/
    // files.
    SCOPED_TRACE(script);
    WriteFile(dir / "game/talk.txt", script);
    auto out = Run({"run", "--type", "txt", "--target", dir / "out", dir / "game/talk.txt"});
    ASSERT_EQ(out.status, 0) << out.err;
    auto back = Run({"run", "--type", "log", "--target", dir / "out", dir / "out/result.log"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(ReadFile(dir / "game/talk.txt"), script);
  }
}

TEST_F(TextCli, BrokenStringIsLeftOutAndReported) {
  WriteFile(dir / "game/talk.txt", "#\"Welcome, traveller!\" #\"Bye\"\r\n");
  ASSERT_EQ(Run({"run", "--type", "txt", "--target", dir / "out", dir / "game/talk.txt"}).status,
            0);
  WriteFile(dir / "out/talk.txt",
            "[0x00000000]\r\nWillkommen, \"Reisender\"!\r\n[0x00000001]\r\nTschuess\r\n");
  auto back = Run({"run", "--type", "log", "--target", dir / "out", dir / "out/result.log"});
  EXPECT_EQ(ReadFile(dir / "game/talk.txt"), "#\"Welcome, traveller!\" #\"Tschuess\"\r\n");
  EXPECT_NE((back.out + back.err).find("string 0 left as it was: its text in block [0x00000000]"),
            std::string::npos)
      << back.out << back.err;
}

TEST_F(TextCli, TextSplitRoundTripFromAListBesideItsDumps) {
  WriteFile(dir / "game/lang/menu.txt",
            "[0x00000000]\r\nStart\r\n[0x00000001]\r\nCode \\[0x1F]\r\n");
  // The list names menu.txt relative to its own folder and ends with a blank line.
  WriteFile(dir / "game/lang/ui.rsc", "menu.txt\r\n\r\n");
  const std::string menu = ReadFile(dir / "game/lang/menu.txt");
  auto out = Run({"run", "--type", "rsc", "--target", dir / "out", dir / "game/lang/ui.rsc"});
  ASSERT_EQ(out.status, 0) << out.err;
  // The dump keeps only the texts, with the block headers dropped and "\\[0x1F]" shown as
  // "[0x1F]"; putting it back restores both.
  EXPECT_EQ(ReadFile(dir / "out/ui.txt"), "Start\r\nCode [0x1F]\r\n");
  WriteFile(dir / "out/ui.txt", "Los\r\nCode [0x1F]\r\n");
  auto back = Run({"run", "--type", "log", "--target", dir / "out", dir / "out/result.log"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(ReadFile(dir / "game/lang/menu.txt"),
            "[0x00000000]\r\nLos\r\n[0x00000001]\r\nCode \\[0x1F]\r\n");
}

TEST_F(TextCli, TextSplitOfAMissingDumpFails) {
  WriteFile(dir / "game/ui.rsc", "gone.txt\r\n");
  // The list names gone.txt, which does not exist, so extraction fails with status 1 and writes no
  // dump.
  auto out = Run({"run", "--type", "rsc", "--target", dir / "out", dir / "game/ui.rsc"});
  EXPECT_EQ(out.status, 1);
  EXPECT_NE(out.err.find("Text dump not found: "), std::string::npos) << out.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out/ui.txt"));
}

}  // namespace
}  // namespace quorrin::cli
