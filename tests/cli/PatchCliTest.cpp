// Translation patches through quorrin-cli: made from the insertion runs of a translation,
// applied to an untouched copy of the game, refused where they do not fit, taken off by undo.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "common/FileStream.h"
#include "jobs/UndoRecord.h"
#include "jobs/UndoStore.h"
#include "support/PackBuilder.h"
#include "support/TestFiles.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// Every file below dir (but the undo store) with its bytes.
std::map<std::string, std::string> Tree(const fs::path& dir) {
  // Keys are paths relative to dir in generic form, so trees in different folders compare equal
  // when their files and bytes match; a sorted map also makes the comparison independent of
  // iteration order.
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it) {
    // The undo store is skipped as a whole: disable_recursion_pending stops the iterator from
    // entering it, so records left by apply or insertion never make two trees differ.
    if (it->path().filename() == ".quorrin-undo") {
      it.disable_recursion_pending();
      continue;
    }
    // Only regular files are counted, so a folder that holds no files leaves no trace in the map.
    if (it->is_regular_file())
      files[fs::relative(it->path(), dir).generic_string()] = ReadFile(it->path().string());
  }
  return files;
}

// Every test gets its own temporary dir: game/ is the game the runs translate, original/ is a copy
// taken before any run, out/ holds the extraction targets, and each player copy is cloned from
// original/.
class PatchCli : public ::testing::Test {
 protected:
  test::CliResult Run(std::vector<std::string> args) { return test::RunCliArgs(std::move(args)); }

  // Runs an extraction of the given files, named relative to dir, into target using the given
  // type; any status other than 0 fails the test with the error text.
  void Extract(const std::string& type, const std::string& target,
               const std::vector<std::string>& files) {
    std::vector<std::string> args{"run", "--type", type, "--target", dir / target};
    for (const std::string& file : files) args.push_back(dir / file);
    const auto result = Run(args);
    ASSERT_EQ(result.status, 0) << result.err;
  }
  // Puts back what target/result.log lists; grow adds --grow, which Translate sets only for the
  // run where an entry ends up longer than the pack held.
  void Insert(const std::string& target, bool grow = false) {
    std::vector<std::string> args{"run", "--type", "log", "--target", dir / target};
    if (grow) args.push_back("--grow");
    args.push_back(dir / (target + "/result.log"));
    const auto result = Run(args);
    ASSERT_EQ(result.status, 0) << result.out << result.err;
  }
  // The game as it was before the translation, kept for the player's copies.
  void KeepOriginal() { fs::copy(dir / "game", dir / "original", fs::copy_options::recursive); }
  // fs::copy with only the recursive option does not overwrite files that already exist, so every
  // case below asks for a player name that has not been used before.
  std::string Player(const std::string& name) {
    fs::copy(dir / "original", dir / name, fs::copy_options::recursive);
    return dir / name;
  }

  // A pack of four entries and a script, a text split and its dumps.
  void MakeGame() {
    // The 4096-byte entry is never translated; the info test uses its size as a bound on how much
    // of the pack the patch may carry.
    WriteFile(dir / "game/data.wga", test::BuildPack({{{{"a.txt", "alpha alpha"},
                                                        {"b.txt", "bravo"},
                                                        {"c.txt", "charlie!"},
                                                        {"d.txt", "delta delta delta"},
                                                        {"e.bin", std::string(4096, 'e')}}}}));
    WriteFile(dir / "game/scripts/talk.txt", "#\"Welcome, traveller!\" #\"Bye\"\r\n");
    WriteFile(dir / "game/lang/menu.txt", "[0x00000000]\r\nStart\r\n[0x00000001]\r\nQuit\r\n");
    // ui.rsc names menu.txt, so extracting the rsc yields out/lang/ui.txt, and inserting it
    // rewrites lang/menu.txt, one of the three files the patch carries.
    WriteFile(dir / "game/lang/ui.rsc", "menu.txt\r\n");
    // Taken after the untranslated files are written and before any run touches game/, so
    // original/ is what the player starts from.
    KeepOriginal();
  }
  // Translates the game in three kinds of insertion runs, two of them into the pack.
  void Translate() {
    Extract("wga", "out/pack", {"game/data.wga"});
    // The first pack run has one shrunk entry and one of equal size; the second grows c.txt and
    // changes a.txt again, so two runs touch the same entry.
    WriteFile(dir / "out/pack/data/TXT/0000_a.txt", "ALPHA");  // shrunk
    WriteFile(dir / "out/pack/data/TXT/0001_b.txt", "BRAVO");  // equal
    Insert("out/pack");
    WriteFile(dir / "out/pack/data/TXT/0002_c.txt", "charlie, longer now!");  // grown
    WriteFile(dir / "out/pack/data/TXT/0000_a.txt", "alfa");                  // again
    Insert("out/pack", true);
    Extract("txt", "out/scripts", {"game/scripts/talk.txt"});
    // The script dump is written in its split form, with one numbered header per quoted string of
    // talk.txt.
    WriteFile(dir / "out/scripts/talk.txt",
              "[0x00000000]\r\nWillkommen, Reisender!\r\n[0x00000001]\r\nTschuess\r\n");
    Insert("out/scripts");
    Extract("rsc", "out/lang", {"game/lang/ui.rsc"});
    WriteFile(dir / "out/lang/ui.txt", "Los\r\nBeenden\r\n");
    Insert("out/lang");
  }
  // Extra options are inserted before the three log paths; the result is returned rather than
  // asserted, so tests can check refusals as well.
  test::CliResult Create(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"patch",           "create",  "--out",
                                  dir / "de.qpatch", "--title", "Deutsch"};
    args.insert(args.end(), extra.begin(), extra.end());
    for (const char* log : {"out/pack/result.log", "out/scripts/result.log", "out/lang/result.log"})
      args.push_back(dir / log);
    return Run(args);
  }

  // Its / operator yields string paths below the temporary folder, and every path in the fixture
  // is built with it.
  test::TempDir dir;
};

TEST_F(PatchCli, AppliedToAnUntouchedCopyGivesTheTranslatorsFiles) {
  MakeGame();
  Translate();
  const auto created = Create();
  ASSERT_EQ(created.status, 0) << created.err;
  // Three files: data.wga, scripts/talk.txt and lang/menu.txt, the ones the three kinds of run
  // changed.
  EXPECT_NE(created.out.find("3 game files of " + (dir / "game")), std::string::npos)
      << created.out;
  const std::string player = Player("player");
  const auto applied = Run({"patch", "apply", dir / "de.qpatch", "--game", player});
  ASSERT_EQ(applied.status, 0) << applied.err;
  // The copy must equal the translated game byte for byte; the next check shows the translation
  // really changed game/, so this equality proves something.
  EXPECT_EQ(Tree(player), Tree(dir / "game"));
  EXPECT_NE(Tree(dir / "original"), Tree(dir / "game"));

  // Twice: nothing changes, and it says so.
  const auto again = Run({"patch", "apply", dir / "de.qpatch", "--game", player});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("already holds this patch; nothing was changed"), std::string::npos)
      << again.out;
  EXPECT_EQ(Tree(player), Tree(dir / "game"));

  // Undo takes the translation off again.
  const auto undone = Run({"undo", "--target", player});
  ASSERT_EQ(undone.status, 0) << undone.err;
  EXPECT_EQ(Tree(player), Tree(dir / "original"));
  // After undo the player copy matches original/ again, and no undo store is left in it.
  EXPECT_FALSE(fs::exists(player + "/.quorrin-undo"));
}

TEST_F(PatchCli, AProjectListNamesTheLogs) {
  MakeGame();
  Translate();
  // The list's lines are relative to out/, the folder the list sits in; no --title is given here.
  WriteFile(dir / "out/all.lst", "pack/result.log\nscripts/result.log\nlang/result.log\n");
  const auto created = Run({"patch", "create", "--out", dir / "de.qpatch", dir / "out/all.lst"});
  ASSERT_EQ(created.status, 0) << created.err;
  const std::string player = Player("player");
  ASSERT_EQ(Run({"patch", "apply", dir / "de.qpatch", "--game", player}).status, 0);
  EXPECT_EQ(Tree(player), Tree(dir / "game"));
}

// Folding the older records keeps what the game held before them, and so the patch.
TEST_F(PatchCli, MadeAfterTheOlderRecordsWereFolded) {
  MakeGame();
  Translate();
  WriteFile(dir / "out/pack/data/TXT/0003_d.txt", "DELTA");
  Insert("out/pack");
  // The pack now holds the records of three runs; --keep 1 and then --keep 0 fold them, and after
  // each fold a new patch must still turn an untouched copy into game/.
  for (const char* keep : {"1", "0"}) {
    SCOPED_TRACE(keep);
    const auto folded = Run({"undo", "--target", dir / "out/pack", "--keep", keep});
    ASSERT_EQ(folded.status, 0) << folded.out << folded.err;
    fs::remove(dir / "de.qpatch");
    const auto created = Create();
    ASSERT_EQ(created.status, 0) << created.err;
    // Each pass uses a new player folder, since Player does not overwrite an existing one.
    const std::string player = Player(std::string("player-") + keep);
    const auto applied = Run({"patch", "apply", dir / "de.qpatch", "--game", player});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(Tree(player), Tree(dir / "game"));
  }
}

TEST_F(PatchCli, PatchHoldsOnlyRelativePathsAndChangedBytes) {
  MakeGame();
  Translate();
  ASSERT_EQ(Create().status, 0);
  const std::string patch = ReadFile(dir / "de.qpatch");
  // The temporary folder's absolute path appears nowhere in the patch bytes, so files are named
  // only relative to the game folder.
  EXPECT_EQ(patch.find(dir.path().string()), std::string::npos);
  const auto info = Run({"patch", "info", dir / "de.qpatch"});
  ASSERT_EQ(info.status, 0) << info.err;
  for (const char* line :
       {"Title: Deutsch", "  data.wga: ", "  lang/menu.txt: ", "  scripts/talk.txt: "})
    EXPECT_NE(info.out.find(line), std::string::npos) << line << "\n" << info.out;
  // The pack's untouched entries are not in the patch: the pack's changes are a few areas.
  const std::string pack = ReadFile(dir / "game/data.wga");
  // Finds the first "writes " after the data.wga line; 7 is the length of "writes ", so stoll
  // reads the number that follows it.
  const std::size_t bytes_at = info.out.find("writes ", info.out.find("data.wga"));
  // The written size must be below the pack's size minus the untouched 4096-byte entry; a pack of
  // 5000 bytes, for example, must be patched with fewer than 904.
  EXPECT_LT(std::stoll(info.out.substr(bytes_at + 7)), static_cast<long long>(pack.size()) - 4096);
}

TEST_F(PatchCli, AnotherVersionOrAMissingFileIsRefusedWithNothingWritten) {
  MakeGame();
  Translate();
  ASSERT_EQ(Create().status, 0);
  // Each case spoils a fresh player copy in one way and names the message that apply must print.
  struct Case {
    const char* name;
    void (*spoil)(const std::string& player);
    const char* message;
  };
  const Case cases[] = {
      {"another version",
       [](const std::string& p) { WriteFile(p + "/scripts/talk.txt", "#\"Hi\"\r\n"); },
       "scripts/talk.txt is another version of the file"},
      {"same size, other bytes",
       [](const std::string& p) {
         std::string bytes = ReadFile(p + "/lang/menu.txt");
         // The header line [0x00000000]\r\n is 14 bytes long, so index 14 is the first letter of
         // Start; the file keeps its size and differs only in content.
         bytes[14] = 'X';
         WriteFile(p + "/lang/menu.txt", bytes);
       },
       "lang/menu.txt is another version of the file"},
      {"missing", [](const std::string& p) { fs::remove(p + "/data.wga"); },
       "data.wga is missing; the patch expects"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string player = Player(std::string("player-") + c.name);
    c.spoil(player);
    // Snapshot taken after the spoiling, so the comparison below shows that the refused apply
    // wrote nothing.
    const auto before = Tree(player);
    const auto applied = Run({"patch", "apply", dir / "de.qpatch", "--game", player});
    EXPECT_EQ(applied.status, 1);
    EXPECT_NE(applied.err.find(test::PlatformPath(c.message)), std::string::npos) << applied.err;
    EXPECT_NE(applied.err.find("no game file was changed"), std::string::npos) << applied.err;
    EXPECT_EQ(Tree(player), before);
    EXPECT_FALSE(fs::exists(player + "/.quorrin-undo"));
  }
}

TEST_F(PatchCli, ASymbolicLinkInTheGameFolderIsRefusedWithNothingWritten) {
  QUORRIN_REQUIRE_SYMLINKS();
  MakeGame();
  Translate();
  ASSERT_EQ(Create().status, 0);
  // A folder or a file of the game that leads out of it: the patch would write there.
  struct Case {
    const char* name;
    const char* moved;  // what goes outside, a link left in its place
  };
  for (const Case& c : {Case{"folder", "scripts"}, Case{"file", "data.wga"}}) {
    SCOPED_TRACE(c.name);
    const std::string player = Player(std::string("player-") + c.name);
    const std::string outside = dir / (std::string("outside-") + c.name);
    fs::create_directories(outside);
    // The real folder or file moves outside the copy and a link takes its place; apply would write
    // through the link, so the outside tree is compared before and after.
    fs::rename(player + "/" + c.moved, outside + "/" + c.moved);
    fs::create_symlink(outside + "/" + c.moved, player + "/" + c.moved);
    const auto before = Tree(outside);
    const auto applied = Run({"patch", "apply", dir / "de.qpatch", "--game", player});
    EXPECT_EQ(applied.status, 1);
    EXPECT_NE(applied.err.find(player + "/" + c.moved + " is a symbolic link"), std::string::npos)
        << applied.err;
    EXPECT_NE(applied.err.find("no game file was changed"), std::string::npos) << applied.err;
    EXPECT_EQ(Tree(outside), before);
    EXPECT_FALSE(fs::exists(player + "/.quorrin-undo"));
  }
}

TEST_F(PatchCli, AGameFileWithAnotherNameOutsideIsRefusedWithNothingWritten) {
  MakeGame();
  Translate();
  ASSERT_EQ(Create().status, 0);
  // A player's copy made with hard links shares its files with the untouched game.
  const std::string player = dir / "player";
  // File by file: mingw's fs::copy with create_hard_links fails with "File exists".
  const fs::path original = dir / "original";
  fs::create_directories(player);
  // Folders are created, and every file becomes a hard link to its counterpart in original/, so
  // writing to a player file would also change original/.
  for (const auto& entry : fs::recursive_directory_iterator(original)) {
    const fs::path copy = fs::path(player) / fs::relative(entry.path(), original);
    if (entry.is_directory())
      fs::create_directories(copy);
    else
      fs::create_hard_link(entry.path(), copy);
  }
  const auto before = Tree(dir / "original");
  const auto applied = Run({"patch", "apply", dir / "de.qpatch", "--game", player});
  EXPECT_EQ(applied.status, 1);
  // data.wga has two names, one in original/ and one in the player copy, and the message counts
  // them.
  EXPECT_NE(applied.err.find(test::PathBelow(player, "data.wga") + " has 2 names (hard links)"),
            std::string::npos)
      << applied.err;
  EXPECT_NE(applied.err.find("no game file was changed"), std::string::npos) << applied.err;
  EXPECT_EQ(Tree(dir / "original"), before);
  EXPECT_FALSE(fs::exists(player + "/.quorrin-undo"));
}

TEST_F(PatchCli, MadeWithAnOriginalCopyWhenTheUndoRecordsAreGone) {
  MakeGame();
  Translate();
  // With all undo records gone, create has nothing that holds the pre-run bytes and must ask for
  // an untouched copy.
  for (const char* target : {"out/pack", "out/scripts", "out/lang"})
    fs::remove_all(dir / (std::string(target) + "/.quorrin-undo"));
  const auto without = Create();
  EXPECT_EQ(without.status, 1);
  EXPECT_NE(without.err.find("give --original DIR"), std::string::npos) << without.err;
  // A refused create leaves no patch file behind.
  EXPECT_FALSE(fs::exists(dir / "de.qpatch"));

  // Given the untouched copy and the translated game, create compares the two instead of reading
  // undo records.
  const auto created = Create({"--original", dir / "original", "--game", dir / "game"});
  ASSERT_EQ(created.status, 0) << created.err;
  const std::string player = Player("player");
  const auto applied = Run({"patch", "apply", dir / "de.qpatch", "--game", player});
  ASSERT_EQ(applied.status, 0) << applied.err;
  EXPECT_EQ(Tree(player), Tree(dir / "game"));
}

TEST_F(PatchCli, AGameFileChangedSinceTheLastRunIsNamed) {
  MakeGame();
  Translate();
  // Rewritten by hand after the last insertion run, so game/ no longer holds what the runs left;
  // create names the file and writes no patch.
  WriteFile(dir / "game/scripts/talk.txt", "#\"edited by hand\"\r\n");
  const auto created = Create();
  EXPECT_EQ(created.status, 1);
  EXPECT_NE(created.err.find(dir / "game/scripts/talk.txt" + " was changed after the last"),
            std::string::npos)
      << created.err;
  EXPECT_FALSE(fs::exists(dir / "de.qpatch"));
}

TEST_F(PatchCli, AGameFileChangedSinceTheLastRunKeepingItsSizeIsNamed) {
  MakeGame();
  Translate();
  // Another tool edits a byte the translation did not touch; the file keeps its size.
  struct Case {
    const char* file;
    std::size_t at;  // from the end
  };
  for (const Case& c : {Case{"game/scripts/talk.txt", 3}, Case{"game/data.wga", 1}}) {
    SCOPED_TRACE(c.file);
    const std::string path = dir / c.file;
    const std::string translated = ReadFile(path);
    const auto written = fs::last_write_time(path);
    std::string edited = translated;
    // Flips the 0x20 bit of one byte counted from the end, keeping the size: three from the end in
    // talk.txt, the last byte of the pack.
    edited[edited.size() - c.at] ^= 0x20;
    WriteFile(path, edited);
    // Later than the run, as any edit after it is, whatever the clock's grain.
    fs::last_write_time(path, written + std::chrono::seconds(2));
    const auto created = Create();
    EXPECT_EQ(created.status, 1);
    EXPECT_NE(created.err.find(path + " was changed after the last"), std::string::npos)
        << created.err;
    EXPECT_FALSE(fs::exists(dir / "de.qpatch"));
    // The bytes and the time stamp are put back, so the next case and the final create see the
    // game as the runs left it; the final create must succeed.
    WriteFile(path, translated);
    fs::last_write_time(path, written);
  }
  ASSERT_EQ(Create().status, 0);
}

TEST_F(PatchCli, NeverWrittenOverAFileItIsMadeFrom) {
  MakeGame();
  Translate();
  for (const char* out : {"game/data.wga", "game/scripts/talk.txt", "out/scripts/result.log",
                          "out/pack/.quorrin-undo/000001/journal"}) {
    SCOPED_TRACE(out);
    const std::string before = ReadFile(dir / out);
    const auto created = Run({"patch", "create", "--out", dir / out, dir / "out/pack/result.log",
                              dir / "out/scripts/result.log", dir / "out/lang/result.log"});
    EXPECT_EQ(created.status, 1);
    EXPECT_NE(created.err.find("give --out another file"), std::string::npos) << created.err;
    EXPECT_EQ(ReadFile(dir / out), before);
  }
  ASSERT_EQ(Create().status, 0);
}

TEST_F(PatchCli, AnApplyKilledHalfWayIsTakenBackBeforeTheNextCheck) {
  MakeGame();
  Translate();
  ASSERT_EQ(Create().status, 0);
  const std::string player = Player("player");
  // What a killed apply leaves: a record that kept the file's bytes, the file half written.
  {
    const std::string script = player + "/scripts/talk.txt";
    // The record saves the script's whole range, from 0 to its size, before anything is written,
    // and Sync puts it on disk before the overwrite below.
    UndoRecord record(NextUndoRecordDir(player));
    FileStream file(script, FileStream::Mode::ReadWrite);
    record.BeforeOverwrite(file, 0, file.Size());
    record.Sync();
    file.Seek(0);
    // Four bytes over the start leave the script neither original nor patched, as an interrupted
    // apply would leave it.
    file.Write("[0x0", 4);
    file.Close();
  }
  const auto applied = Run({"patch", "apply", dir / "de.qpatch", "--game", player});
  // Apply first takes back the leftover record, finds the untouched script and then patches it;
  // the later undo brings the copy back to original/.
  ASSERT_EQ(applied.status, 0) << applied.err;
  EXPECT_EQ(Tree(player), Tree(dir / "game"));
  ASSERT_EQ(Run({"undo", "--target", player}).status, 0);
  EXPECT_EQ(Tree(player), Tree(dir / "original"));
}

TEST_F(PatchCli, MadeFromTheRunsLeftAfterTheLastWasUndone) {
  MakeGame();
  Translate();
  // A third run into the pack, taken back: the patch is of the two runs before it.
  const std::string translated = ReadFile(dir / "game/data.wga");
  WriteFile(dir / "out/pack/data/TXT/0003_d.txt", "delta");
  Insert("out/pack");
  // The third run must have changed the pack, and its undo must restore exactly the bytes the
  // first two runs left, before the patch is made.
  ASSERT_NE(ReadFile(dir / "game/data.wga"), translated);
  ASSERT_EQ(Run({"undo", "--target", dir / "out/pack"}).status, 0);
  ASSERT_EQ(ReadFile(dir / "game/data.wga"), translated);
  const auto created = Create();
  ASSERT_EQ(created.status, 0) << created.err;
  const std::string player = Player("player");
  ASSERT_EQ(Run({"patch", "apply", dir / "de.qpatch", "--game", player}).status, 0);
  EXPECT_EQ(Tree(player), Tree(dir / "game"));
}

TEST_F(PatchCli, UsageErrorsExitTwo) {
  // Each lacks something its subcommand needs: a subcommand, --out, --game or the patch file.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"patch"},
                                               {"patch", "create", "x.log"},
                                               {"patch", "apply", "x.qpatch"},
                                               {"patch", "info"}}) {
    EXPECT_EQ(Run(args).status, 2) << args.back();
  }
}

}  // namespace
}  // namespace quorrin
