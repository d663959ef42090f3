// Insertion runs keep an undo record in their target directory, and undo walks back through
// the records, run by run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>

#include "common/ChangeJournal.h"
#include "common/Errors.h"
#include "jobs/UndoStore.h"
#include "jobs/UndoTestFixture.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

bool HasLineStartingWith(const StringList& lines, const std::string& start) {
  for (const std::string& line : lines)
    if (line.rfind(start, 0) == 0) return true;
  return false;
}

// What an insertion does to a file under its record: tell the area, sync, then overwrite it.
void OverwriteUnderRecord(UndoRecord& record, const std::string& path, const std::string& bytes) {
  FileStream file(path, FileStream::Mode::ReadWrite);
  record.BeforeOverwrite(file, 0, static_cast<std::int64_t>(bytes.size()));
  record.Sync();
  file.Seek(0);
  file.Write(bytes);
  file.Close();
}
// A stop ends an insertion between the game files of one log and between the edited files of a
// pack: what was not reached is left out, the record is complete and undo gives everything back.
TEST_F(UndoTest, AStopEndsTheRunAfterTheCurrentFileWithACompleteRecord) {
  const auto original = Game();
  Edit("aaaaa", "bb", "Hallo");
  // One log holding both sections: the pack's, then the script's.
  StringList both = LoadStringList(Out("pack.log"));
  for (const std::string& line : LoadStringList(Out("script.log"))) both.push_back(line);
  SaveStringList(Out("both.log"), both);
  struct Case {
    const char* what;
    bool after_the_pack;  // else as soon as the pack's caption shows
  };
  const Case cases[] = {{"stopped before the pack is written", false},
                        {"stopped once the pack is written", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stop = false;
    status.results.clear();
    status.progress_hook = [&] {
      if (c.after_the_pack ? ReadFile(pack) != original.at(pack)
                           : status.messages.back() == "Processing data.wga...")
        stop = true;
    };
    Run(jkLog, {Out("both.log")});
    status.progress_hook = nullptr;
    EXPECT_TRUE(session.Outcome.Stopped);
    EXPECT_NE(std::find(status.results.begin(), status.results.end(), "Stopped by user."),
              status.results.end());
    // The pack's edited files not written are left out; a game file not reached has no lines.
    EXPECT_EQ(session.Outcome.Tally.left_out > 0, !c.after_the_pack);
    EXPECT_EQ(ReadFile(script), original.at(script)) << "the script was not reached";
    EXPECT_EQ(ReadFile(pack) != original.at(pack), c.after_the_pack);
    // The record holds what the pack's writes were about to overwrite, complete.
    ASSERT_EQ(UndoRecordDirs(target).size(), 1u);
    EXPECT_TRUE(UndoRecordIsComplete(UndoRecordDirs(target).back()));
    ASSERT_TRUE(UndoLastInsertion(target));
    EXPECT_EQ(Game(), original);
  }
}

TEST_F(UndoTest, TwoRunsAndTwoUndosGiveBackTheOriginalBytes) {
  const auto original = Game();
  Edit("aaaaa", "bb", "Hallo");
  Insert();
  const auto after_first = Game();
  ASSERT_NE(after_first, original);
  EXPECT_TRUE(HasLineStartingWith(status.results, "Undo record: "));
  EXPECT_EQ(session.Journal, nullptr);

  Edit("aaaaa", "xy", "Guten Tag, Welt");  // longer: the script grows
  Insert();
  ASSERT_NE(Game(), after_first);
  EXPECT_EQ(UndoRecordDirs(target).size(), 2u);

  auto report = UndoLastInsertion(target);
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->was_complete);
  EXPECT_EQ(report->files_restored, 2);
  EXPECT_TRUE(report->warnings.empty());
  EXPECT_EQ(Game(), after_first);

  report = UndoLastInsertion(target);
  ASSERT_TRUE(report);
  EXPECT_EQ(Game(), original);
  EXPECT_FALSE(UndoLastInsertion(target));  // nothing left to undo
}

TEST_F(UndoTest, TheRecordHoldsOnlyWhatTheRunOverwrote) {
  // A pack with a big entry: changing a small one must not copy the big one into the record.
  WriteFile(pack, BuildPack({{{{"a.txt", "AAAAA"}, {"big.bin", std::string(1 << 20, 'x')}}}}));
  Run(jkDataPack, {pack});
  const auto original = Game();
  WriteFile(Out("data/TXT/0000_a.txt"), "aaaaa");
  Run(jkLog, {Out("result.log")});

  std::int64_t size = 0;
  for (const auto& item : fs::recursive_directory_iterator(Out(".quorrin-undo")))
    if (item.is_regular_file()) size += static_cast<std::int64_t>(item.file_size());
  EXPECT_LT(size, 1000);
  EXPECT_TRUE(
      HasLineStartingWith(status.results, "Undo record: " + std::to_string(size) + " bytes"));
  ASSERT_TRUE(UndoLastInsertion(target));
  EXPECT_EQ(Game(), original);
}

TEST_F(UndoTest, ARunThatChangesNothingLeavesNoRecord) {
  Edit("AAAAA", "BBB", "Hello");  // what the game holds already
  const auto original = Game();
  const auto pack_time = fs::last_write_time(pack);
  Run(jkLog, {Out("pack.log")});
  EXPECT_EQ(Game(), original);
  EXPECT_EQ(fs::last_write_time(pack), pack_time);
  EXPECT_EQ(session.Outcome.Tally.unchanged, 3);
  EXPECT_TRUE(UndoRecordDirs(target).empty());
  EXPECT_TRUE(HasLineStartingWith(status.results, "No game file was changed"));
  EXPECT_FALSE(UndoLastInsertion(target));
}

TEST_F(UndoTest, UndoSaysWhichFilesChangedAfterTheRun) {
  const auto original = Game();
  Edit("aaaaa", "bbb", "Hallo");
  Insert();
  WriteFile(script, "someone else's script");
  const auto report = UndoLastInsertion(target);
  ASSERT_TRUE(report);
  ASSERT_EQ(report->warnings.size(), 1u);
  EXPECT_EQ(
      report->warnings[0].rfind(fs::path(script).lexically_normal().string() + " changed after", 0),
      0u);
  EXPECT_EQ(Game(), original);  // the request was to go back, and it does
}

TEST_F(UndoTest, AScriptThatDidNotExistIsRemovedAgain) {
  // A replacement of a file that was not there is recorded as absent.
  const std::string added = temp / "game/new.txt";
  UndoRecord record(NextUndoRecordDir(target));
  record.BeforeReplace(added);
  record.Sync();
  WriteFile(added, "new");
  record.Complete();
  ASSERT_TRUE(UndoLastInsertion(target));
  EXPECT_FALSE(fs::exists(added));
}

TEST_F(UndoTest, TheNextRunRollsBackAnInterruptedOneFirst) {
  const auto original = Game();
  {
    // A run that was killed after its record was synced and half of its changes were made.
    UndoRecord record(NextUndoRecordDir(target));
    record.BeforeReplace(script);
    OverwriteUnderRecord(record, pack, "damaged!");
  }
  ASSERT_NE(Game(), original);
  Edit("AAAAA", "BBB", "Hello");  // a run that itself changes nothing
  Run(jkLog, {Out("pack.log")});
  EXPECT_EQ(Game(), original);
  EXPECT_TRUE(HasLineStartingWith(status.results, "An interrupted insertion run into " +
                                                      fs::path(target).lexically_normal().string() +
                                                      " was rolled back first: 2 game files"));
  EXPECT_TRUE(UndoRecordDirs(target).empty());
}

// The areas of one file told before a sync are read through one buffer: in any order, across
// the buffer's edges, overlapping, and again after a sync once the file has changed and grown,
// each is kept as the file held it then.
TEST_F(UndoTest, AreasToldInAnyOrderComeBack) {
  std::string bytes(3 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  const std::string path = temp / "game/large.bin";
  WriteFile(path, bytes);
  const std::int64_t mib = 1 << 20;
  const std::pair<std::int64_t, std::int64_t> first[] = {
      {5 * mib / 2, 100}, {10, 5}, {mib - 3, 10}, {5 * mib / 2 + 50, 100}, {0, 2 * mib + 1}};
  UndoRecord record(NextUndoRecordDir(target));
  {
    FileStream file(path, FileStream::Mode::ReadWrite);
    for (const auto& [offset, count] : first) record.BeforeOverwrite(file, offset, count);
    record.Sync();
    for (const auto& [offset, count] : first) {
      file.Seek(offset);
      file.Write(std::string(static_cast<std::size_t>(count), 'w'));
    }
    // A second step of the same run: the file as the first step left it, then grown.
    record.BeforeOverwrite(file, mib - 8, 16);
    record.BeforeOverwrite(file, static_cast<std::int64_t>(bytes.size()) - 4, 4);
    record.Sync();
    file.Seek(mib - 8);
    file.Write(std::string(16, 'v'));
    file.Seek(static_cast<std::int64_t>(bytes.size()) - 4);
    file.Write("end and more");
  }
  record.Complete();
  ASSERT_TRUE(UndoLastInsertion(target));
  EXPECT_TRUE(ReadFile(path) == bytes);
}

// A game file named through a link and ".." is kept under the name of the file that changed:
// the undo puts the bytes back there, not into the file the text alone would name.
TEST_F(UndoTest, AFileNamedThroughALinkAndDotDotComesBackInPlace) {
  QUORRIN_REQUIRE_SYMLINKS();
  fs::create_directories(temp / "real/sub");
  fs::create_directories(temp / "other");
  fs::create_directory_symlink(temp / "real/sub", temp / "other/up");
  WriteFile(temp / "real/f.bin", "original");
  WriteFile(temp / "other/f.bin", "decoy");  // where other/up/../f.bin leads by its text
  const std::string climbing = temp / "other/up/../f.bin";
  UndoRecord record(NextUndoRecordDir(target));
  OverwriteUnderRecord(record, climbing, "CHANGED!");
  record.Complete();
  ASSERT_EQ(ReadFile(temp / "real/f.bin"), "CHANGED!");
  ASSERT_TRUE(UndoLastInsertion(target));
  EXPECT_EQ(ReadFile(temp / "real/f.bin"), "original");
  EXPECT_EQ(ReadFile(temp / "other/f.bin"), "decoy");
}

// A record damaged after it was written would undo only part of a run: it is refused, kept,
// and no game file changes. A tail torn by a crash is no damage: what it held was never
// written to a game file.
TEST_F(UndoTest, ADamagedRecordIsRefusedAndKept) {
  const auto original = Game();
  Edit("aaaaa", "bb", "Hallo");
  Insert();
  const auto inserted = Game();
  ASSERT_EQ(UndoRecordDirs(target).size(), 1u);
  const std::string record = UndoRecordDirs(target).front();
  const std::string journal = record + "/journal";
  const std::string good = ReadFile(journal);
  ASSERT_GT(good.size(), 200u);

  const struct {
    const char* what;
    std::function<void()> damage;
    bool looks_interrupted;  // the next run then tries to roll it back, and refuses
  } cases[] = {
      {"header", [&] { WriteFile(journal, "X" + good.substr(1)); }, true},
      {"byte in the first entry",
       [&] {
         std::string bytes = good;
         bytes[20] ^= 1;
         WriteFile(journal, bytes);
       },
       true},
      {"journal gone", [&] { fs::remove(journal); }, true},
      {"kept file gone",
       [&] {
         for (const auto& entry : fs::directory_iterator(record))
           if (entry.path().filename().string().rfind("kept-", 0) == 0) fs::remove(entry.path());
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(record))
      files[entry.path().string()] = ReadFile(entry.path().string());
    c.damage();
    try {
      UndoLastInsertion(target);
      ADD_FAILURE() << "a damaged record was used";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("is damaged"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Game(), inserted);
    EXPECT_TRUE(fs::exists(record));
    if (c.looks_interrupted) {
      // The next insertion run into the target refuses to start on it too.
      EXPECT_THROW(Insert(), Error);
      EXPECT_EQ(Game(), inserted);
    }
    for (const auto& [path, bytes] : files) WriteFile(path, bytes);  // mend it again
  }

  WriteFile(journal, good.substr(0, good.size() - 3));  // torn: an interrupted run
  ASSERT_TRUE(UndoLastInsertion(target));
  EXPECT_EQ(Game(), original);
}

// A run killed while a new file stood beside a game file: undo removes that file too.
TEST_F(UndoTest, AKilledRunLeavesNoFileOfItsOwnAfterUndo) {
  const auto original = Game();
  const std::string stray = script + ".quorrin-1.tmp";
  {
    UndoRecord record(NextUndoRecordDir(target));
    OverwriteUnderRecord(record, pack, "damaged!");
    WriteFile(stray, "half a scri");
    record.AfterCreatingTemporary(stray);
  }  // killed: the record never completed
  ASSERT_TRUE(UndoLastInsertion(target));
  EXPECT_EQ(Game(), original);
  EXPECT_FALSE(fs::exists(stray));
}

// An undo killed before it removed its record is simply run again; the second rollback finds
// the kept files already in place and leaves no file of its own behind.
TEST_F(UndoTest, AnUndoRunTwiceLeavesNothingBehind) {
  const auto original = Game();
  Edit("aaaaa", "bb", "Hallo");
  Insert();
  const std::string record = UndoRecordDirs(target).front();
  // Second names for the record's files: after the undo they still name what it put back.
  fs::copy(record, temp / "saved",
           fs::copy_options::recursive | fs::copy_options::create_hard_links);
  ASSERT_TRUE(UndoLastInsertion(target));
  fs::create_directories(fs::path(record).parent_path());
  fs::copy(temp / "saved", record,
           fs::copy_options::recursive | fs::copy_options::create_hard_links);
  ASSERT_TRUE(UndoLastInsertion(target));
  EXPECT_EQ(Game(), original);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp / "game")) ++files;
  EXPECT_EQ(files, 2);
}

// The dumps a text-split merge rewrites are game files too: undo brings back each one.
TEST_F(UndoTest, MergedDumpsComeBack) {
  const std::string one = temp / "game/one.dmp", two = temp / "game/two.dmp";
  for (const auto& [path, texts] : {std::pair{one, StringList{"Yes", "No", "Yes"}},
                                    std::pair{two, StringList{"No", "Maybe"}}}) {
    TTextObject writer = session.TextObject;
    writer.FileName = path;
    writer.New(omWrite);
    for (const std::string& text : texts) writer.Write(text, nullptr);
  }
  const std::string split = temp / "game/lang.rsc";
  SaveStringList(split, {one, two});
  Run(jkTextSplit, {split});
  std::filesystem::rename(Out("result.log"), Out("split.log"));
  const std::string before_one = ReadFile(one), before_two = ReadFile(two);

  SaveStringList(Out("lang.txt"), {"Ja", "Nein", "Vielleicht"});
  Run(jkLog, {Out("split.log")});
  ASSERT_NE(ReadFile(one), before_one);
  ASSERT_NE(ReadFile(two), before_two);
  EXPECT_EQ(session.Outcome.Tally.put_back, 2);

  const auto report = UndoLastInsertion(target);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->files_restored, 2);
  EXPECT_EQ(ReadFile(one), before_one);
  EXPECT_EQ(ReadFile(two), before_two);
}

}  // namespace
}  // namespace quorrin::test
