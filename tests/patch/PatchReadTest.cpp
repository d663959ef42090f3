// The patch reader trusts nothing: every cut, flipped or hostile patch is refused before a game
// file is touched; a sound one applies, and undo takes it off.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Errors.h"
#include "jobs/UndoStore.h"
#include "patch/PatchApply.h"
#include "patch/PatchTestSupport.h"
#include "support/TestFiles.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::AreaText;
using test::EntryFor;
using test::ReadFile;
using test::WriteFile;

// 54 bytes, with "starlight" at offsets 44 to 52 and the full stop at 53.
const std::string kBefore = "The lantern went out again. Then we walk by starlight.";
// 66 bytes: the same up to offset 52, then "!! (and more)".
const std::string kAfter = "The LANTERN went out again. Then we walk by starlight!! (and more)";

class PatchRead : public ::testing::Test {
 protected:
  // A patch changing game/talk.txt in place, growing it, and creating game/new/file.bin.
  std::string MakeSoundPatch() {
    // An entry for a file that does not exist yet: before is empty, and absent_before tells the
    // reader that it must be missing rather than empty.
    PatchFileEntry created = EntryFor("new/file.bin", "", "fresh");
    created.absent_before = true;
    // The talk.txt areas are "LANTERN" at 4 and offset 52 to the end (14 bytes, growing 54 bytes
    // to 66), 21 bytes in all; the new file gets one area of 5 bytes.
    test::WriteTestPatch(dir / "p.qpatch", {EntryFor("talk.txt", kBefore, kAfter), created},
                         {{{4, "LANTERN"}, {52, kAfter.substr(52)}}, {{0, "fresh"}}});
    // The bytes are returned so that the cut and flip tests can damage them one offset at a time.
    return ReadFile(dir / "p.qpatch");
  }
  void MakeGame() {
    // Removing the folder first drops anything an earlier apply or test left there.
    fs::remove_all(dir / "game");
    WriteFile(dir / "game/talk.txt", kBefore);
  }
  // The patch bytes must be refused with nothing of the game changed.
  void ExpectRefused(const std::string& bytes, const std::string& message = "") {
    // Written under another name, so p.qpatch stays as the test made it.
    WriteFile(dir / "bad.qpatch", bytes);
    try {
      ApplyPatch(dir / "bad.qpatch", dir / "game");
      // Reached only when ApplyPatch raised no Error.
      ADD_FAILURE() << "applied";
    } catch (const Error& e) {
      // With no message given, any Error counts as a refusal.
      if (!message.empty()) {
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
      }
    }
    // A refusal leaves no trace: talk.txt as before, no folder for the new file, and no undo store
    // in the game folder.
    EXPECT_EQ(ReadFile(dir / "game/talk.txt"), kBefore);
    EXPECT_FALSE(fs::exists(dir / "game/new"));
    EXPECT_FALSE(fs::exists(dir / "game/.quorrin-undo"));
  }

  test::TempDir dir;
};

TEST_F(PatchRead, SoundPatchAppliesAndUndoes) {
  MakeSoundPatch();
  MakeGame();
  const CheckedPatch patch = ReadPatch(dir / "p.qpatch");
  ASSERT_EQ(patch.manifest.files.size(), 2u);
  EXPECT_EQ(patch.manifest.title, "Test");
  EXPECT_EQ(patch.manifest.files[0].path, "talk.txt");
  // 7 bytes of "LANTERN" plus the 14 from offset 52: 21.
  EXPECT_EQ(patch.manifest.files[0].BytesWritten(), 7 + static_cast<int>(kAfter.size()) - 52);
  const PatchApplyReport report = ApplyPatch(dir / "p.qpatch", dir / "game");
  EXPECT_EQ(report.files_changed, 2);
  EXPECT_EQ(ReadFile(dir / "game/talk.txt"), kAfter);
  EXPECT_EQ(ReadFile(dir / "game/new/file.bin"), "fresh");
  // Once the game holds the sums after, applying again changes nothing and says so.
  EXPECT_TRUE(ApplyPatch(dir / "p.qpatch", dir / "game").already_applied);
  // Undo works on the game folder itself: it puts talk.txt back and deletes the file the patch
  // created.
  ASSERT_TRUE(UndoLastInsertion(dir / "game"));
  EXPECT_EQ(ReadFile(dir / "game/talk.txt"), kBefore);
  EXPECT_FALSE(fs::exists(dir / "game/new/file.bin"));
}

TEST_F(PatchRead, ShrinkingPatchCutsTheFileAndUndoGivesItsEndBack) {
  const std::string after = "The lantern";
  // No areas at all: the first 11 bytes already match, so the patch only cuts the file from 54
  // bytes to 11, and undo must give back the 43 bytes cut off.
  test::WriteTestPatch(dir / "p.qpatch", {EntryFor("talk.txt", kBefore, after)}, {{}});
  MakeGame();
  ApplyPatch(dir / "p.qpatch", dir / "game");
  EXPECT_EQ(ReadFile(dir / "game/talk.txt"), after);
  ASSERT_TRUE(UndoLastInsertion(dir / "game"));
  EXPECT_EQ(ReadFile(dir / "game/talk.txt"), kBefore);
}

// A write that fails half-way (here the folder of a new file is a file) puts back what was
// written before it, the length of a file that only grew included.
TEST_F(PatchRead, AFailedWriteIsRolledBack) {
  PatchFileEntry created = EntryFor("new/file.bin", "", "fresh");
  created.absent_before = true;
  const std::string grown = kBefore + " More.";
  // talk.txt comes first and only grows by " More." at its old end; the later entry fails because
  // game/new is a file, so the rollback must both restore the bytes and cut talk.txt back to 54
  // bytes.
  test::WriteTestPatch(dir / "p.qpatch", {EntryFor("talk.txt", kBefore, grown), created},
                       {{{static_cast<std::int64_t>(kBefore.size()), " More."}}, {{0, "fresh"}}});
  MakeGame();
  WriteFile(dir / "game/new", "in the way");
  EXPECT_THROW(ApplyPatch(dir / "p.qpatch", dir / "game"), Error);
  EXPECT_EQ(ReadFile(dir / "game/talk.txt"), kBefore);
  EXPECT_EQ(ReadFile(dir / "game/new"), "in the way");
  // A rolled-back apply also leaves no undo store behind.
  EXPECT_FALSE(fs::exists(dir / "game/.quorrin-undo"));
}

TEST_F(PatchRead, AnEmptyFileGrowsAndUndoEmptiesIt) {
  // A size of 0 before, with one area of 8 bytes at offset 0.
  test::WriteTestPatch(dir / "p.qpatch", {EntryFor("empty.txt", "", "now full")},
                       {{{0, "now full"}}});
  MakeGame();
  WriteFile(dir / "game/empty.txt", "");
  ApplyPatch(dir / "p.qpatch", dir / "game");
  EXPECT_EQ(ReadFile(dir / "game/empty.txt"), "now full");
  ASSERT_TRUE(UndoLastInsertion(dir / "game"));
  EXPECT_EQ(ReadFile(dir / "game/empty.txt"), "");
}

TEST_F(PatchRead, CutAtEveryOffsetIsRefused) {
  const std::string bytes = MakeSoundPatch();
  MakeGame();
  // Every prefix, from 0 bytes up to one byte short of the whole patch.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    ExpectRefused(bytes.substr(0, size));
  }
}

TEST_F(PatchRead, EveryFlippedByteIsRefused) {
  const std::string bytes = MakeSoundPatch();
  MakeGame();
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    // Each byte is flipped in its lowest and its highest bit, giving two damaged patches per
    // offset.
    for (unsigned char mask : {0x01, 0x80}) {
      SCOPED_TRACE(std::to_string(at) + " ^ " + std::to_string(mask));
      std::string flipped = bytes;
      flipped[at] = static_cast<char>(flipped[at] ^ mask);
      ExpectRefused(flipped);
    }
  }
}

TEST_F(PatchRead, HostilePathsAreRefused) {
  struct Case {
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {"../talk.txt", "climbs out of the game folder"},
      {"a/../../talk.txt", "climbs out of the game folder"},
      {"/etc/talk.txt", "is absolute"},
      {"C:/talk.txt", "names a drive"},
      {"c:talk.txt", "names a drive"},
      {"a\\..\\talk.txt", "holds a backslash"},
      {"a//talk.txt", "has an empty element"},
      {"./talk.txt", "climbs out of the game folder"},
      {"talk.txt/", "has an empty element"},
      {".quorrin-undo/000001/journal", "lies in the undo store"},
      {"tal\nk.txt", "holds a control character"},
      {"", "is empty"},
      {std::string(256, 'x'), "has an element over 255 bytes"},
  };
  MakeGame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Before and after are equal, so the path alone is wrong.
    test::WriteTestPatch(dir / "p.qpatch", {EntryFor(c.path, kBefore, kBefore)}, {{}});
    ExpectRefused(ReadFile(dir / "p.qpatch"), c.message);
  }
}

TEST_F(PatchRead, AreasOutsideTheFileAreRefused) {
  struct Case {
    const char* name;
    std::vector<AreaText> areas;
    std::string after;
    const char* message;
  };
  // Past the end: 3 bytes at 52 would end at 55 in a file of 54. Overlapping: 0 to 4 and 2 to 4
  // cover the same bytes. New end: the file grows to 58 bytes but no area covers 54 to 58.
  const Case cases[] = {
      {"past the end",
       {{static_cast<std::int64_t>(kBefore.size()) - 2, "xyz"}},
       kBefore,
       "lies outside the file"},
      {"overlapping", {{0, "abcd"}, {2, "cd"}}, kBefore, "lies outside the file"},
      {"new end not given", {{0, "T"}}, kBefore + "tail", "the new end of talk.txt"},
  };
  MakeGame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteTestPatch(dir / "p.qpatch", {EntryFor("talk.txt", kBefore, c.after)}, {c.areas});
    ExpectRefused(ReadFile(dir / "p.qpatch"), c.message);
  }
}

TEST_F(PatchRead, AreasThatDoNotGiveTheSumAfterAreRefused) {
  MakeGame();
  // The areas write "lantern", so the result equals kBefore and never this after.
  const std::string after = "The LANTERN" + kBefore.substr(11);
  test::WriteTestPatch(dir / "p.qpatch", {EntryFor("talk.txt", kBefore, after)},
                       {{{4, "lantern"}}});
  ExpectRefused(ReadFile(dir / "p.qpatch"), "its areas do not give talk.txt");
}

TEST_F(PatchRead, OneFileNamedTwiceIsRefused) {
  MakeGame();
  // TALK.txt and talk.txt are taken as the same file, so case does not tell names apart.
  test::WriteTestPatch(dir / "p.qpatch",
                       {EntryFor("talk.txt", kBefore, kBefore), EntryFor("TALK.txt", "", "")},
                       {{}, {}});
  ExpectRefused(ReadFile(dir / "p.qpatch"), "named twice");
}

TEST_F(PatchRead, OtherFilesAreNoPatchesAndNewerVersionsAreNamed) {
  MakeGame();
  ExpectRefused("#Format: WGA\r\n", "is not a translation patch");
  std::string bytes = MakeSoundPatch();
  // Byte 8 set to 2 is read as the patch's format version, one the reader refuses as newer.
  bytes[8] = 2;
  ExpectRefused(bytes, "newer version of the program");
}

TEST_F(PatchRead, InfoNamesTitleFilesAndBytes) {
  MakeSoundPatch();
  const std::string text = PatchInfoText(ReadPatch(dir / "p.qpatch"));
  EXPECT_NE(text.find("Title: Test\n"), std::string::npos) << text;
  // Here: "talk.txt: 54 bytes -> 66 bytes, writes 21 bytes in 2 areas".
  const std::string talk = "  talk.txt: " + std::to_string(kBefore.size()) + " bytes -> " +
                           std::to_string(kAfter.size()) + " bytes, writes " +
                           std::to_string(7 + kAfter.size() - 52) + " bytes in 2 areas\n";
  EXPECT_NE(text.find(talk), std::string::npos) << text;
  EXPECT_NE(text.find("  new/file.bin: new -> 5 bytes, writes 5 bytes in 1 area\n"),
            std::string::npos)
      << text;
}

TEST_F(PatchRead, InfoShowsNoControlCharacterOfATitleOrNotes) {
  // A hostile title that would drive the terminal, and fake a line of its own.
  const std::string title = "Fan\x1b]0;pwned\x07 patch\nFiles (0):\rOK";
  test::WriteTestPatch(dir / "p.qpatch", {test::EntryFor("a.txt", "old", "new")}, {{{0, "new"}}},
                       title);
  const std::string text = PatchInfoText(ReadPatch(dir / "p.qpatch"));
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos) << text;
  // ESC, BEL, the line feed and the carriage return each show as "?", so the title stays on its
  // own line.
  EXPECT_NE(text.find("Title: Fan?]0;pwned? patch?Files (0):?OK\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace quorrin
