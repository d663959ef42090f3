// quorrin-cli undo --list and --keep on a target with complete, interrupted and damaged
// records: no game file changes, and undo still steps back through what is kept, down to the
// untouched game.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RunCliArgs;
using test::WriteFile;

// Each test starts from a target that holds the extractions of a pack and a script, with a list
// file that joins both logs, so one Insert run puts both game files back and leaves one undo
// record.
class UndoKeepCli : public ::testing::Test {
 protected:
  UndoKeepCli() {
    pack = temp / "game/data.wga";
    script = temp / "game/talk.txt";
    WriteFile(pack, test::BuildPack({{{{"a.txt", "AAAA"}, {"b.txt", "BBBBBB"}}}}));
    WriteFile(script, "#\"Hello\" #\"World\"\r\n");
    out = temp / "out";
    EXPECT_EQ(RunCliArgs({"run", "--type", "wga", "--target", out, pack}).status, 0);
    // Both extraction runs write result.log into the same target, so each log is renamed before
    // the next run would overwrite it.
    fs::rename(out + "/result.log", out + "/pack.log");
    EXPECT_EQ(RunCliArgs({"run", "--type", "txt", "--target", out, script}).status, 0);
    fs::rename(out + "/result.log", out + "/script.log");
    WriteFile(out + "/game.lst", out + "/pack.log\r\n" + out + "/script.log\r\n");
    // states[0] holds the untouched game, so states[i] is the game after the i-th Insert.
    states.push_back(Game());
  }

  // Maps each game file's path to its bytes, so two whole-game states can be compared with ==.
  std::map<std::string, std::string> Game() const {
    return {{pack, ReadFile(pack)}, {script, ReadFile(script)}};
  }

  // One insertion run of new texts; a longer a grows the pack. The game afterwards is kept.
  void Insert(const std::string& a, const std::string& hello) {
    WriteFile(out + "/data/TXT/0000_a.txt", a);
    WriteFile(out + "/talk.txt", "[0x00000000]\r\n" + hello + "\r\n[0x00000001]\r\nWorld\r\n");
    const auto run =
        RunCliArgs({"run", "--type", "lst", "--grow", "--target", out, out + "/game.lst"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    states.push_back(Game());
  }

  // Pads the number to six digits: Record(3) gives out + "/.quorrin-undo/000003".
  std::string Record(int number) const {
    std::string name = std::to_string(number);
    return out + "/.quorrin-undo/" + std::string(6 - name.size(), '0') + name;
  }

  // Splits the list output at each '\n'; any text after the last newline is dropped.
  std::vector<std::string> ListLines() const {
    const auto list = RunCliArgs({"undo", "--target", out, "--list"});
    EXPECT_EQ(list.status, 0) << list.err;
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = list.out.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(list.out.substr(at, end - at));
    return lines;
  }

  // Undo steps back through the given states (indexes into states), then has nothing left.
  void ExpectUndoThrough(const std::vector<std::size_t>& expected) {
    for (std::size_t state : expected) {
      const auto undo = RunCliArgs({"undo", "--target", out});
      ASSERT_EQ(undo.status, 0) << undo.err;
      last_undo = undo.out;
      EXPECT_EQ(Game(), states[state]) << "expected the game after run " << state;
    }
    const auto none = RunCliArgs({"undo", "--target", out});
    EXPECT_EQ(none.status, 1) << none.out;
  }

  test::TempDir temp;
  std::string pack, script, out;
  std::vector<std::map<std::string, std::string>> states;  // [0]: untouched, [i]: after run i
  std::string last_undo;  // what the last undo of ExpectUndoThrough printed
};

// Five runs give five records, listed newest first (line i names record 5 - i), plus a summary
// line. --keep 2 keeps records 5 and 4 and folds records 1 to 3 into record 3. The list then has
// four lines, and undo walks back through states 4 and 3 and then straight to 0.
TEST_F(UndoKeepCli, KeepFoldsTheOlderRecordsAndUndoStillReachesTheUntouchedGame) {
  Insert("aaaa", "Hallo");
  Insert("a much longer text that grows the pack", "Servus");
  Insert("xy", "Moin");
  Insert("another text, longer than the first one", "Gruezi");
  Insert("q", "Hi");

  std::vector<std::string> lines = ListLines();
  ASSERT_EQ(lines.size(), 6u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_EQ(lines[i].rfind(fs::path(Record(5 - i)).filename().string() + "\t", 0), 0u);
    EXPECT_NE(lines[i].find("\t2 game files: "), std::string::npos);
    EXPECT_NE(lines[i].find("data.wga"), std::string::npos);
    EXPECT_NE(lines[i].find(" bytes\tcomplete"), std::string::npos);
  }
  EXPECT_NE(lines[5].find("5 records, "), std::string::npos) << lines[5];
  EXPECT_EQ(Game(), states[5]);

  const auto keep = RunCliArgs({"undo", "--target", out, "--keep", "2"});
  ASSERT_EQ(keep.status, 0) << keep.out << keep.err;
  // Folding never touches the game files; it only merges records, so the game stays at states[5].
  EXPECT_NE(keep.out.find("Folded records 000001 to 000003 into record 000003"), std::string::npos)
      << keep.out;
  EXPECT_EQ(Game(), states[5]);
  EXPECT_FALSE(fs::exists(Record(1)));
  EXPECT_FALSE(fs::exists(Record(2)));

  lines = ListLines();
  ASSERT_EQ(lines.size(), 4u);
  // After the fold, the lines are record 5, record 4, the folded record 3, and the summary.
  EXPECT_EQ(lines[2].rfind("000003\t", 0), 0u) << lines[2];
  EXPECT_NE(lines[2].find("complete, 3 runs folded"), std::string::npos) << lines[2];

  // Keeping as many again changes nothing.
  const auto again = RunCliArgs({"undo", "--target", out, "--keep", "2"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("Nothing to forget"), std::string::npos) << again.out;

  ExpectUndoThrough({4, 3, 0});
  EXPECT_NE(last_undo.find("Undid the last 3 insertion runs (folded into one record) into "),
            std::string::npos)
      << last_undo;
}

// With nothing kept, all three runs fold into one record, so a single undo goes from states[3]
// back to the untouched game.
TEST_F(UndoKeepCli, KeepZeroFoldsEverythingIntoOneRecord) {
  Insert("aaaa", "Hallo");
  Insert("a much longer text that grows the pack", "Servus");
  Insert("xy", "Moin");
  const auto keep = RunCliArgs({"undo", "--target", out, "--keep", "0"});
  ASSERT_EQ(keep.status, 0) << keep.out << keep.err;
  EXPECT_EQ(Game(), states[3]);
  ASSERT_EQ(ListLines().size(), 2u);
  ExpectUndoThrough({0});
}

TEST_F(UndoKeepCli, DamagedAndInterruptedRecordsAreListedAndNeverLostSilently) {
  Insert("aaaa", "Hallo");
  Insert("a much longer text that grows the pack", "Servus");
  Insert("xy", "Moin");
  Insert("another text, longer than the first one", "Gruezi");
  Insert("q", "Hi");
  // Record 2 damaged after it was written; record 5 as a killed run leaves it, without its end.
  const std::string journal2 = Record(2) + "/journal";
  std::string bytes = ReadFile(journal2);
  // XOR with 0x55 changes the byte whatever its value was.
  bytes[bytes.size() / 2] ^= 0x55;
  WriteFile(journal2, bytes);
  const std::string journal5 = Record(5) + "/journal";
  const std::string complete5 = ReadFile(journal5);
  WriteFile(journal5, complete5.substr(0, complete5.size() - 41));
  const auto game = Game();

  std::vector<std::string> lines = ListLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(lines[0].find("\tinterrupted"), std::string::npos) << lines[0];
  EXPECT_NE(lines[3].find("\tdamaged ("), std::string::npos) << lines[3];
  EXPECT_NE(lines[4].find("\tcomplete"), std::string::npos) << lines[4];

  // --keep 1 would fold records 1 to 4, which takes in the damaged record 2; --keep 0 would also
  // take in the interrupted record 5. Each is refused with status 1, with a hint about --force and
  // the game file, and no record or game byte changes.
  const struct {
    std::vector<std::string> args;
    std::string told;
  } refused[] = {
      {{"--keep", "1"}, "Record 000002 is damaged"},
      {{"--keep", "0"}, "was left by an interrupted insertion run"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> args = {"undo", "--target", out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = RunCliArgs(args);
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE((result.out + result.err).find(c.told), std::string::npos)
        << result.out << result.err;
    EXPECT_NE(result.err.find("--force"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("data.wga"), std::string::npos) << result.err;
    EXPECT_EQ(Game(), game);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(fs::exists(Record(i))) << i;
  }

  // With --force, records 1 and 2 are deleted rather than folded, records 3 and 4 fold into one,
  // and the interrupted record 5 stays. The list then has three lines, and undo can only get back
  // to the game after run 2.
  const auto forced = RunCliArgs({"undo", "--target", out, "--keep", "1", "--force"});
  ASSERT_EQ(forced.status, 0) << forced.out << forced.err;
  EXPECT_NE(forced.out.find("Deleted records 000001 to 000002"), std::string::npos) << forced.out;
  EXPECT_EQ(Game(), game);
  EXPECT_TRUE(fs::exists(Record(5)));
  lines = ListLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("\tinterrupted"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("complete, 2 runs folded"), std::string::npos) << lines[1];

  // The interrupted run, then the folded runs 3 and 4: back to the game after run 2.
  ExpectUndoThrough({4, 2});
}

// The fixture makes no insertion run, so no record exists and --list exits 0. Each usage case
// exits 2: --list together with --keep, --force without --keep, a negative count, and a count that
// is not a number.
TEST_F(UndoKeepCli, ListOfNoRecordAndUsage) {
  const auto none = RunCliArgs({"undo", "--target", out, "--list"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "No undo record in " + out + ".\n");
  const struct {
    std::vector<std::string> args;
  } usage[] = {
      {{"undo", "--target", out, "--list", "--keep", "1"}},
      {{"undo", "--target", out, "--force"}},
      {{"undo", "--target", out, "--keep", "-1"}},
      {{"undo", "--target", out, "--keep", "many"}},
  };
  for (const auto& c : usage) {
    const auto result = RunCliArgs(c.args);
    EXPECT_EQ(result.status, 2) << c.args.back() << result.out << result.err;
  }
}

}  // namespace
}  // namespace quorrin
