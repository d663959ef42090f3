// quorrin-cli check: what an insertion run would do, told without writing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "support/PackBuilder.h"
#include "support/TestFiles.h"

namespace quorrin::cli {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

test::CliResult Cli(std::vector<std::string> args) {
  return test::RunCliArgs(std::move(args));
}

// Extracts a pack, a script and a text split of a tiny game into dir/out.
void ExtractGame(const test::TempDir& dir) {
  // The pack holds one group with two entries: "a.tga" of 4 bytes and "b.txt" of 2 bytes. Writing
  // 6 bytes over the 4-byte entry gives the "greater by 2 bytes" that the "too big" case looks
  // for.
  WriteFile(dir / "game/data.wga", test::BuildPack({{{{"a.tga", "AAAA"}, {"b.txt", "BB"}}}}));
  // The script holds two quoted strings, so its dump must have two blocks; the "script count
  // mismatch" case gives it only one.
  WriteFile(dir / "game/talk.txt", "#\"Hello\" #\"Bye\"\r\n");
  // The text split's dump has two blocks, and ui.rsc names it as the only entry of its list.
  WriteFile(dir / "game/lang/menu.txt", "[0x00000000]\r\nStart\r\n[0x00000001]\r\nQuit\r\n");
  WriteFile(dir / "game/lang/ui.rsc", "menu.txt\r\n");
  for (const char* item : {"game/data.wga", "game/talk.txt", "game/lang/ui.rsc"}) {
    // The last three characters of each path give the --type ("wga", "txt", "rsc"). Each
    // extraction goes to its own out-<type> folder, and the check later reads the result.log in
    // that folder.
    auto type = std::string(item).substr(std::string(item).size() - 3);
    auto out = Cli({"run", "--type", type, "--target", dir / ("out-" + type), dir / item});
    ASSERT_EQ(out.status, 0) << item << out.err;
  }
}

// One row of the check table. The options follow "check" and also go to the follow-up run; edit
// changes the freshly extracted game; status is the expected exit code; an empty line skips the
// substring test.
struct CheckCase {
  const char* name;
  std::vector<std::string> options;
  std::function<void(const test::TempDir&)> edit;
  int status;
  std::string line;  // a line the report holds
  // The check's closing tally. With "would be " taken out, it must also appear in the output of
  // the real run.
  std::string summary;
};

class CheckCli : public ::testing::Test {
 protected:
  // Fresh for each test. ReportsWhatTheRunWouldDo also makes its own TempDir for each case, so no
  // case sees another's edits.
  test::TempDir dir;
  std::vector<std::string> Logs() const {
    return {dir / "out-wga/result.log", dir / "out-txt/result.log", dir / "out-rsc/result.log"};
  }
};

TEST_F(CheckCli, ReportsWhatTheRunWouldDo) {
  // The dump of the pack's 4-byte entry a.tga. The cases overwrite it so that it fits, is too big,
  // or grows.
  const std::string a = "out-wga/data/TGA/0000_a.tga";
  // The four files counted are the pack's two entries, the script and the text split. Exit status
  // 3 goes with a case that leaves something out, and 0 with one that leaves nothing out.
  const std::vector<CheckCase> cases = {
      {"nothing edited",
       {},
       [](const test::TempDir&) {},
       0,
       "",
       "0 files would be put back, 0 left out, 4 unchanged."},
      {"fits",
       {},
       [&](const test::TempDir& d) { WriteFile(d / a, "ab"); },
       0,
       "",
       "1 file would be put back, 0 left out, 3 unchanged."},
      {"too big",
       {},
       [&](const test::TempDir& d) { WriteFile(d / a, "AAAAAA"); },
       3,
       " greater by 2 bytes.",
       "0 files would be put back, 1 left out, 3 unchanged."},
      {"too big, growing",
       {"--grow"},
       [&](const test::TempDir& d) { WriteFile(d / a, "AAAAAA"); },
       0,
       "",
       "1 file would be put back (1 grown past its old size), 0 left out, 3 unchanged."},
      {"script count mismatch",
       {},
       [](const test::TempDir& d) { WriteFile(d / "out-txt/talk.txt", "[0x00000000]\r\nHi\r\n"); },
       3,
       "has 2 strings, but its dump",
       "0 files would be put back, 1 left out, 3 unchanged."},
      {"broken string",
       {},
       [](const test::TempDir& d) {
         // The quote inside block 0 breaks only string 0, while block 1 changes the other string.
         // The tally therefore counts one file put back and one left out.
         WriteFile(d / "out-txt/talk.txt", "[0x00000000]\r\nH\"i\r\n[0x00000001]\r\nCiao\r\n");
       },
       3,
       "string 0 left as it was: its text in block [0x00000000]",
       "1 file would be put back, 1 left out, 3 unchanged."},
      {"pool line count off",
       {},
       [](const test::TempDir& d) { WriteFile(d / "out-rsc/ui.txt", "Los\r\nQuit\r\nMore\r\n"); },
       3,
       "String pool has 3 lines where its index needs 2",
       "0 files would be put back, 1 left out, 3 unchanged."},
      {"missing script dump",
       {},
       [](const test::TempDir& d) { fs::remove(d / "out-txt/talk.txt"); },
       3,
       " is missing",
       "0 files would be put back, 1 left out, 3 unchanged."},
      {"missing split dump",
       {},
       [](const test::TempDir& d) {
         // The pool has the two lines that its index needs, so the only fault is the missing
         // original dump.
         WriteFile(d / "out-rsc/ui.txt", "Los\r\nQuit\r\n");
         // Removes the game's own menu.txt, which the merge must read.
         fs::remove(d / "game/lang/menu.txt");
       },
       3,
       "(it is missing)",
       "0 files would be put back, 1 left out, 3 unchanged."},
  };
  // Each case extracts into a new folder, so the edits of earlier cases do not carry over.
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir game;
    ExtractGame(game);
    c.edit(game);
    // The check gets the options first, then the three logs in the order wga, txt, rsc.
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    for (const char* log : {"out-wga/result.log", "out-txt/result.log", "out-rsc/result.log"})
      args.push_back(game / log);
    auto out = Cli(args);
    EXPECT_EQ(out.status, c.status) << out.out << out.err;
    // An empty expected line means the report is only tested for its summary.
    if (!c.line.empty()) {
      EXPECT_NE(out.out.find(c.line), std::string::npos) << out.out;
    }
    // The trailing newline makes the summary the end of a line, so nothing else may follow
    // "unchanged." on it.
    EXPECT_NE(out.out.find(c.summary + "\n"), std::string::npos) << out.out;
    // The run does what the check said.
    std::vector<std::string> run = {"run", "--type", "log", "--target", game / "out-run"};
    run.insert(run.end(), c.options.begin(), c.options.end());
    // The last three arguments of the check are the three log paths, so "check" and the options
    // are not copied here.
    run.insert(run.end(), args.end() - 3, args.end());
    auto done = Cli(run);
    // Faults that end the run with an error are told by the check as lines of their own.
    const bool run_fails = c.line.find("String pool") != std::string::npos ||
                           c.line.find("(it is missing)") != std::string::npos;
    // A bad pool line count or a missing split dump makes the run exit with 1, while the check
    // reports 3. In every other case the run ends with the check's status.
    EXPECT_EQ(done.status, run_fails ? 1 : c.status) << done.out << done.err;
    if (!run_fails) {
      std::string summary = c.summary;
      // Removes the 9 characters of "would be ", so "1 file would be put back, ..." becomes "1
      // file put back, ...".
      summary.replace(summary.find("would be "), 9, "");
      EXPECT_NE(done.out.find(summary), std::string::npos) << done.out << done.err;
    }
  }
}

// Every file with its bytes and modification time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(const fs::path& root) {
  // A directory maps to empty bytes but keeps its modification time, so a file made or removed
  // inside it still changes the snapshot.
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    files[entry.path().string()] = {entry.is_regular_file() ? ReadFile(entry.path().string()) : "",
                                    entry.last_write_time()};
  return files;
}

TEST_F(CheckCli, WritesNothing) {
  ExtractGame(dir);
  // 8 bytes into the 4-byte area gives the "headroom -4 bytes" line expected below. With --grow
  // the file goes back as grown instead of being left out.
  WriteFile(dir / "out-wga/data/TGA/0000_a.tga", "AAAAAAAA");  // would grow
  WriteFile(dir / "out-wga/data/TXT/0001_b.txt", "b");
  WriteFile(dir / "out-txt/talk.txt", "[0x00000000]\r\nHi\r\n[0x00000001]\r\nCiao\r\n");
  WriteFile(dir / "out-rsc/ui.txt", "Los\r\nEnde\r\n");
  // The project list names the other two logs, one per CRLF line. The check takes it in place of
  // logs because of its name.
  WriteFile(dir / "jobs.lst", dir / "out-txt/result.log" + "\r\n" + dir / "out-rsc/result.log");
  const auto before = Snapshot(dir.path());
  auto out = Cli({"check", "--grow", "--verbose", dir / "out-wga/result.log", dir / "jobs.lst"});
  EXPECT_EQ(out.status, 0) << out.out << out.err;
  EXPECT_NE(out.out.find("0000_a.tga: 8 bytes, area 4 bytes, headroom -4 bytes.\n"),
            std::string::npos)
      << out.out;
  // a.tga, b.txt, the script and the split all changed, so 4 would be put back and none is
  // unchanged.
  EXPECT_NE(out.out.find("4 files would be put back (1 grown past its old size), 0 left out, 0 "
                         "unchanged.\n"),
            std::string::npos)
      << out.out;
  // Comparing bytes and modification times of every entry shows that the check, even with --grow
  // and --verbose, wrote nothing.
  EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST_F(CheckCli, TakesAProjectListForWhatItsNameSaysInAnyCase) {
  ExtractGame(dir);
  WriteFile(dir / "out-wga/data/TGA/0000_a.tga", "ab");
  // Only the pack and script logs are listed: 2 entries plus the script make 3 files. One of them,
  // a.tga, changed, which leaves 2 unchanged.
  const std::string logs = dir / "out-wga/result.log" + "\r\n" + dir / "out-txt/result.log";
  for (const char* name : {"jobs.lst", "JOBS.LST", "Jobs.Lst"}) {
    SCOPED_TRACE(name);
    WriteFile(dir / name, logs);
    auto out = Cli({"check", dir / name});
    EXPECT_EQ(out.status, 0) << out.out << out.err;
    EXPECT_NE(out.out.find("1 file would be put back, 0 left out, 2 unchanged.\n"),
              std::string::npos)
        << out.out << out.err;
  }
  // The run reads the same list the same way.
  auto run = Cli({"run", "--target", dir / "out-run", dir / "JOBS.LST"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("1 file put back, 0 left out, 2 unchanged.\n"), std::string::npos)
      << run.out;
}

// Status 1 goes with an input that is not a log or does not exist, and 2 with a usage error: no
// input or an unknown option.
TEST_F(CheckCli, ExitStatusOfErrorsAndUsage) {
  WriteFile(dir / "not-a-log.txt", "hello\r\n");
  EXPECT_EQ(Cli({"check", dir / "not-a-log.txt"}).status, 1);
  EXPECT_EQ(Cli({"check", dir / "missing.log"}).status, 1);
  EXPECT_EQ(Cli({"check"}).status, 2);
  EXPECT_EQ(Cli({"check", "--bogus", dir / "x.log"}).status, 2);
}

}  // namespace
}  // namespace quorrin::cli
