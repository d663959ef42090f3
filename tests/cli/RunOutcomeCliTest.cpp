// What a run through quorrin-cli does with the game's files when its job list asks for
// something unsound, and how it tells what it did: one table of cases, tiny fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "common/StringList.h"
#include "support/FileSizeLimit.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Runs quorrin-cli through a table of `run` cases. Each RunCase builds its fixtures in a fresh
// TempDir, returns the command line, and lists the exit status, the texts standard error and
// output must hold, and a check of the disk afterwards. Expand turns each "@"-prefixed path in
// those texts into the temp folder plus the platform's form of the rest. ExtractedAndEdited and
// PackData share one fixture: a pack with a single four-byte entry, which is extracted and then
// edited; PackData reads the entry's bytes back to see whether insertion changed the pack. A
// separate test caps the file size so that saving result.log fails part-way.
std::string OnePack(const std::vector<test::TestEntry>& entries) {
  return test::BuildPack({test::TestGroup{entries}});
}

// A pack game/data.wga with one entry a.tga of four bytes, extracted into OUT, and the
// extracted file then edited to hold `edited`. Returns the path of OUT's result.log.
std::string ExtractedAndEdited(const TempDir& dir, const std::string& edited) {
  // A single entry a.tga holding "AAAA"; PackData relies on this layout.
  WriteFile(dir / "game/data.wga", OnePack({{"a.tga", "AAAA"}}));
  const auto extract =
      test::RunCliArgs({"run", "--type", "wga", "--target", dir / "OUT", dir / "game/data.wga"});
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only return from functions that
  // return void.
  EXPECT_EQ(extract.status, 0) << extract.err;
  // Entry 0, a.tga of data.wga, is dumped to OUT/data/TGA/0000_a.tga: the pack's name, the
  // upper-case extension, then a four-digit index and the entry name.
  WriteFile(dir / "OUT/data/TGA/0000_a.tga", edited);
  return dir / "OUT/result.log";
}

// The bytes of the pack's only data area.
std::string PackData(const TempDir& dir) {
  // The single entry's data ends the pack, so its four bytes are the file's last four; cases that
  // put back the two-byte edit "bb" compare only the first two of them.
  const std::string bytes = ReadFile(dir / "game/data.wga");
  return bytes.substr(bytes.size() - 4);
}

bool Exists(const std::string& path) {
  return fs::exists(path);
}

// One row of the table; a case with no disk check leaves `check` as nullptr.
struct RunCase {
  const char* name;
  // Builds the fixtures in the directory and returns the command line.
  std::function<std::vector<std::string>(const TempDir&)> setup;
  // 0 for success, 1 for an error, 3 for a run that finished but left something out, as the cases
  // below use them.
  int status;
  // Texts that standard error and standard output must hold; "@" stands for the directory.
  std::vector<std::string> err_has;
  std::vector<std::string> out_has;
  // What must hold on disk afterwards.
  std::function<void(const TempDir&)> check;
};

// Lets gtest print a case by its name instead of by the bytes of the struct.
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

std::string Expand(std::string text, const TempDir& dir) {
  // Example: "@/OUT/talk.txt: @/ch1/talk.txt" becomes the temp folder plus "/OUT/talk.txt:" in
  // platform form, then the same for "/ch1/talk.txt"; the colon stays with the path because only a
  // blank ends it.
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    // The path runs to the next blank, in the form the program writes paths.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string path = dir.str() + test::PlatformPath(text.substr(at + 1, end - at - 1));
    text.replace(at, end - at, path);
    // Skips past the inserted path so that an '@' inside the temp folder's name is not expanded
    // again.
    at += path.size();
  }
  return text;
}

const RunCase kCases[] = {
    // Two items whose outputs would land on the same path: refused before anything is written.
    {"PacksOfOneNameInTwoFolders",
     [](const TempDir& dir) -> std::vector<std::string> {
       // Both packs are named data.wga, so entry 0 x.tga of each maps to OUT/data/TGA/0000_x.tga.
       WriteFile(dir / "a/data.wga", OnePack({{"x.tga", "1111"}}));
       WriteFile(dir / "b/data.wga", OnePack({{"x.tga", "2222"}}));
       return {
           "run", "--type", "wga", "--target", dir / "OUT", dir / "a/data.wga", dir / "b/data.wga"};
     },
     1,
     {"Two job items would write the same file @/OUT/data/TGA/0000_x.tga: @/a/data.wga and "
      "@/b/data.wga. Nothing was written."},
     {},
     [](const TempDir& dir) {
       // Neither the dump folder nor the log exists, so the clash was found before any write.
       EXPECT_FALSE(Exists(dir / "OUT/data"));
       EXPECT_FALSE(Exists(dir / "OUT/result.log"));
     }},
    {"PacksWhoseFolderIsTheNameBeforeTheFirstDot",
     [](const TempDir& dir) -> std::vector<std::string> {
       // Only the name before the first dot picks the folder, so a.wga and a.b.wga both write
       // under OUT/a.
       WriteFile(dir / "g/a.wga", OnePack({{"x.tga", "1111"}}));
       WriteFile(dir / "g/a.b.wga", OnePack({{"x.tga", "2222"}}));
       return {"run", "--type", "wga", "--target", dir / "OUT", dir / "g/a.wga", dir / "g/a.b.wga"};
     },
     1,
     {"Two job items would write the same file @/OUT/a/TGA/0000_x.tga: @/g/a.wga and "
      "@/g/a.b.wga."},
     {},
     [](const TempDir& dir) { EXPECT_FALSE(Exists(dir / "OUT/a")); }},
    {"ScriptsOfOneNameInTwoFolders",
     [](const TempDir& dir) -> std::vector<std::string> {
       // A script's dump goes to OUT under the script's file name, so the two folders do not keep
       // them apart.
       WriteFile(dir / "ch1/talk.txt", "say #\"one\"\r\n");
       WriteFile(dir / "ch2/talk.txt", "say #\"two\"\r\n");
       return {"run",
               "--type",
               "txt",
               "--target",
               dir / "OUT",
               dir / "ch1/talk.txt",
               dir / "ch2/talk.txt"};
     },
     1,
     {"Two job items would write the same file @/OUT/talk.txt: @/ch1/talk.txt and "
      "@/ch2/talk.txt."},
     {},
     [](const TempDir& dir) {
       EXPECT_FALSE(Exists(dir / "OUT/talk.txt"));
       EXPECT_FALSE(Exists(dir / "OUT/talk.dmp"));
     }},
    {"TextSplitsOfOneNameEvenWhenScanned",
     [](const TempDir& dir) -> std::vector<std::string> {
       // Text splits write OUT/s.idb and OUT/s.txt whatever folder they came from, so a scan does
       // not keep them apart as it does packs.
       WriteFile(dir / "game/x/s.rsc", "");
       WriteFile(dir / "game/y/s.rsc", "");
       return {"run", "--type", "rsc", "--scan", dir / "game", "--target", dir / "OUT"};
     },
     1,
     {"Two job items would write the same file @/OUT/s.idb: @/game/x/s.rsc and @/game/y/s.rsc."},
     {},
     [](const TempDir& dir) {
       EXPECT_FALSE(Exists(dir / "OUT/s.idb"));
       EXPECT_FALSE(Exists(dir / "OUT/s.txt"));
     }},
    {"ScriptWhoseDumpWouldBeTheResultLog",
     [](const TempDir& dir) -> std::vector<std::string> {
       // A script named result.log would dump to OUT/result.log, the file the run keeps as its
       // log.
       WriteFile(dir / "game/result.log", "say #\"one\"\r\n");
       return {"run", "--type", "txt", "--target", dir / "OUT", dir / "game/result.log"};
     },
     1,
     {"Extracting @/game/result.log would write @/OUT/result.log, the run's result log."},
     {},
     [](const TempDir& dir) { EXPECT_FALSE(Exists(dir / "OUT/result.log")); }},
    {"ScannedPacksOfOneNameStayApart",
     [](const TempDir& dir) -> std::vector<std::string> {
       // Unlike the first case, scanned packs write under the subfolder they were found in, OUT/a
       // and OUT/b, so they do not clash.
       WriteFile(dir / "game/a/data.wga", OnePack({{"x.tga", "1111"}}));
       WriteFile(dir / "game/b/data.wga", OnePack({{"x.tga", "2222"}}));
       return {"run", "--type", "wga", "--scan", dir / "game", "--target", dir / "OUT"};
     },
     0,
     {},
     {"Operation complete!"},
     [](const TempDir& dir) {
       EXPECT_EQ(ReadFile(dir / "OUT/a/data/TGA/0000_x.tga"), "1111");
       EXPECT_EQ(ReadFile(dir / "OUT/b/data/TGA/0000_x.tga"), "2222");
     }},

    // An output that is one of the run's own inputs.
    {"PackWhoseEntryLandsOnThePackItself",
     [](const TempDir& dir) -> std::vector<std::string> {
       // With the target set to the pack's own folder, the pack named 0000_x with entry x would be
       // written onto itself; the expected message is matched in two pieces, leaving open what
       // lies between g/ and 0000_x.
       WriteFile(dir / "g/0000_x", OnePack({{"x", "DATA"}}));
       return {"run", "--type", "wga", "--target", dir / "g", dir / "g/0000_x"};
     },
     1,
     {"Extracting @/g/0000_x would write @/g/", "0000_x over itself. Nothing was written."},
     {},
     [](const TempDir& dir) {
       // The pack is byte for byte as before, and no log was written.
       EXPECT_EQ(ReadFile(dir / "g/0000_x"), OnePack({{"x", "DATA"}}));
       EXPECT_FALSE(Exists(dir / "g/result.log"));
     }},
    {"PackWhoseEntryLandsOnAnotherItem",
     [](const TempDir& dir) -> std::vector<std::string> {
       // The output path of p.wga's entry 0 is p/TXT/0000_x.txt, the same path as the second job
       // item.
       WriteFile(dir / "game/p.wga", OnePack({{"x.txt", "DATA"}}));
       // The second item lies where the first one's entry would be written.
       WriteFile(dir / "OUT/p/TXT/0000_x.txt", OnePack({{"y.tga", "YYYY"}}));
       return {"run",
               "--type",
               "wga",
               "--target",
               dir / "OUT",
               dir / "game/p.wga",
               dir / "OUT/p/TXT/0000_x.txt"};
     },
     1,
     {"Extracting @/game/p.wga would write @/OUT/p/TXT/0000_x.txt over @/OUT/p/TXT/0000_x.txt, "
      "another job item."},
     {},
     [](const TempDir& dir) {
       // The second item is still the pack it was.
       EXPECT_EQ(ReadFile(dir / "OUT/p/TXT/0000_x.txt"), OnePack({{"y.tga", "YYYY"}}));
       EXPECT_FALSE(Exists(dir / "OUT/p/TGA"));
     }},
    {"PackWhoseEntryLandsOnAHardLinkToAnotherItem",
     [](const TempDir& dir) -> std::vector<std::string> {
       // The hard link makes the output path a second name for q.wga, so the clash must be found
       // by file identity; the message names q.wga, not the link.
       WriteFile(dir / "game/p.wga", OnePack({{"x.tga", "DATA"}}));
       WriteFile(dir / "game/q.wga", OnePack({{"y.tga", "YYYY"}}));
       fs::create_directories(dir / "OUT/p/TGA");
       fs::create_hard_link(dir / "game/q.wga", dir / "OUT/p/TGA/0000_x.tga");
       return {
           "run", "--type", "wga", "--target", dir / "OUT", dir / "game/p.wga", dir / "game/q.wga"};
     },
     1,
     {"Extracting @/game/p.wga would write @/OUT/p/TGA/0000_x.tga over @/game/q.wga, another "
      "job item."},
     {},
     [](const TempDir& dir) {
       // q.wga still holds its own pack, so nothing was written through the link.
       EXPECT_EQ(ReadFile(dir / "game/q.wga"), OnePack({{"y.tga", "YYYY"}}));
     }},
#ifndef _WIN32  // mingw's std::filesystem makes no symbolic links
    {"PackWhoseEntryLandsOnAnotherItemThroughALinkAndDotDot",
     [](const TempDir& dir) -> std::vector<std::string> {
       // other/up leads to game, so other/up/.. is the folder above game, not other.
       WriteFile(dir / "game/p.wga", OnePack({{"x.tga", "DATA"}}));
       WriteFile(dir / "game/p/TGA/0000_x.tga", OnePack({{"y.tga", "YYYY"}}));
       fs::create_directories(dir / "other");
       // The link target is relative to other, so other/up resolves to game, and the target
       // other/up/../game is the temp folder's game; p.wga's entry then lands on
       // game/p/TGA/0000_x.tga, the second item, though the message prints the target as given.
       fs::create_directory_symlink("../game", dir / "other/up");
       return {"run",
               "--type",
               "wga",
               "--target",
               dir / "other/up/../game",
               dir / "game/p.wga",
               dir / "game/p/TGA/0000_x.tga"};
     },
     1,
     {"Extracting @/game/p.wga would write @/other/up/../game/p/TGA/0000_x.tga over "
      "@/game/p/TGA/0000_x.tga, another job item."},
     {},
     [](const TempDir& dir) {
       EXPECT_EQ(ReadFile(dir / "game/p/TGA/0000_x.tga"), OnePack({{"y.tga", "YYYY"}}));
     }},
    {"PackWhoseEntryLandsOnALinkToItself",
     [](const TempDir& dir) -> std::vector<std::string> {
       WriteFile(dir / "game/p.wga", OnePack({{"x.tga", "DATA"}}));
       fs::create_directories(dir / "OUT/p/TGA");
       // The output path is a link to the pack being extracted, so writing it would overwrite its
       // own input.
       fs::create_symlink(dir / "game/p.wga", dir / "OUT/p/TGA/0000_x.tga");
       return {"run", "--type", "wga", "--target", dir / "OUT", dir / "game/p.wga"};
     },
     1,
     {"Extracting @/game/p.wga would write @/OUT/p/TGA/0000_x.tga over itself."},
     {},
     [](const TempDir& dir) {
       EXPECT_EQ(ReadFile(dir / "game/p.wga"), OnePack({{"x.tga", "DATA"}}));
     }},
#endif
    {"ScriptExtractedIntoItsOwnFolder",
     [](const TempDir& dir) -> std::vector<std::string> {
       WriteFile(dir / "g/a.txt", "say #\"one\"\r\n");
       // The target is the script's own folder, so its dump path g/a.txt is the script itself.
       return {"run", "--type", "txt", "--target", dir / "g", dir / "g/a.txt"};
     },
     1,
     {"Extracting @/g/a.txt would write @/g/a.txt over itself."},
     {},
     [](const TempDir& dir) {
       EXPECT_EQ(ReadFile(dir / "g/a.txt"), "say #\"one\"\r\n");
       // The listing a.dmp was not written either.
       EXPECT_FALSE(Exists(dir / "g/a.dmp"));
     }},

    // An error that ends an extraction leaves the log of what was completed before it.
    {"ErrorAfterOneItemKeepsTheLogOfThatItem",
     [](const TempDir& dir) -> std::vector<std::string> {
       // good.wga extracts; bad.wga makes the run report a damaged pack; last.wga comes after the
       // error.
       WriteFile(dir / "game/good.wga", OnePack({{"a.tga", "AAAA"}}));
       WriteFile(dir / "game/bad.wga", test::U32(99) + "x");
       WriteFile(dir / "game/last.wga", OnePack({{"b.tga", "BBBB"}}));
       return {"run",
               "--type",
               "wga",
               "--target",
               dir / "OUT",
               dir / "game/good.wga",
               dir / "game/bad.wga",
               dir / "game/last.wga"};
     },
     1,
     {"Damaged pack @/game/bad.wga", " result.log lists the 1 item completed before the error."},
     {},
     [](const TempDir& dir) {
       // The log holds only good.wga's header lines and its one dump.
       EXPECT_EQ(LoadStringList(dir / "OUT/result.log"),
                 (StringList{"#Format: WGA", "#Source: " + (dir / "game/good.wga"),
                             dir / "OUT/good/TGA/0000_a.tga"}));
       // Extraction stopped at bad.wga, so last.wga was never extracted.
       EXPECT_FALSE(Exists(dir / "OUT/last"));
     }},
    // Game files are checked one by one: an error in a later section ends the run after an
    // earlier one went back, and the message says how to undo it.
    {"InsertionErrorAfterAFileWentBackSaysHowToUndo",
     [](const TempDir& dir) -> std::vector<std::string> {
       // The dump of data.wga is edited to "EEEE", and a section for the damaged pack is appended
       // after it, so the first file goes back before the error.
       const std::string log = ExtractedAndEdited(dir, "EEEE");
       WriteFile(dir / "game/bad.wga", test::U32(99) + "x");
       StringList lines = LoadStringList(log);
       lines.insert(lines.end(), {"#Format: WGA", "#Source: " + (dir / "game/bad.wga"), "NULL"});
       SaveStringList(log, lines);
       return {"run", "--type", "log", "--target", dir / "OUT", log};
     },
     1,
     {"Damaged pack @/game/bad.wga",
      " Before the error 1 file was put back; undo restores them (quorrin-cli undo --target "
      "@/OUT, or Undo last insertion)."},
     {},
     [](const TempDir& dir) {
       // The pack holds the edit after the failed run, and undo brings back "AAAA".
       EXPECT_EQ(PackData(dir), "EEEE");
       EXPECT_EQ(test::RunCliArgs({"undo", "--target", dir / "OUT"}).status, 0);
       EXPECT_EQ(PackData(dir), "AAAA");
     }},
    // File systems take names of up to 255 bytes: a longer entry name is refused before the
    // first file of the pack is written, not half-way through it.
    {"PackWithAnEntryNameTooLongForAFileName",
     [](const TempDir& dir) -> std::vector<std::string> {
       // The second entry's name is 304 bytes, above the 255 allowed; the first entry is a valid
       // name, yet nothing of the pack may appear.
       WriteFile(dir / "game/data.wga",
                 OnePack({{"a.tga", "AAAA"}, {std::string(300, 'n') + ".tga", "BBBB"}}));
       return {"run", "--type", "wga", "--target", dir / "OUT", dir / "game/data.wga"};
     },
     1,
     {"Cannot create file @/OUT/data/TGA/0001_nnn", "a name in it is longer than 255 bytes",
      "Nothing was written."},
     {},
     [](const TempDir& dir) {
       EXPECT_FALSE(Exists(dir / "OUT/data"));
       EXPECT_FALSE(Exists(dir / "OUT/result.log"));
     }},
    {"ErrorAtTheFirstItemWritesNoLog",
     [](const TempDir& dir) -> std::vector<std::string> {
       // The first and only item fails, so no log is written.
       WriteFile(dir / "game/bad.wga", test::U32(99) + "x");
       return {"run", "--type", "wga", "--target", dir / "OUT", dir / "game/bad.wga"};
     },
     1,
     {"Damaged pack @/game/bad.wga"},
     {},
     [](const TempDir& dir) { EXPECT_FALSE(Exists(dir / "OUT/result.log")); }},

    // Insertion runs say what they did; a run that left something out exits with 3.
    {"InsertionThatPutsEverythingBack",
     [](const TempDir& dir) -> std::vector<std::string> {
       // A two-byte edit of a four-byte entry goes back; after an insertion the counts come before
       // "Operation complete!", the reverse of extraction's summary.
       return {"run", "--type", "log", "--target", dir / "OUT", ExtractedAndEdited(dir, "bb")};
     },
     0,
     {},
     {"1 file put back, 0 left out, 0 unchanged.\nOperation complete!\n"},
     [](const TempDir& dir) { EXPECT_EQ(PackData(dir).substr(0, 2), "bb"); }},
    {"InsertionThatLeavesAFileOut",
     [](const TempDir& dir) -> std::vector<std::string> {
       // A six-byte edit of a four-byte entry is greater by 2, so it is left out, the pack stays
       // "AAAA", and the run exits with 3.
       return {"run", "--type", "log", "--target", dir / "OUT", ExtractedAndEdited(dir, "BBBBBB")};
     },
     3,
     {},
     {" greater by 2 bytes.", "0 files put back, 1 left out, 0 unchanged.\nOperation complete!"},
     [](const TempDir& dir) { EXPECT_EQ(PackData(dir), "AAAA"); }},
    {"ExtractionWithAStringNotClosed",
     [](const TempDir& dir) -> std::vector<std::string> {
       // The first string's quote is not closed on its line; the run reports it, counts one left
       // out, and still writes its log.
       WriteFile(dir / "game/a.txt", "say #\"open\r\nsay #\"closed\"\r\n");
       return {"run", "--type", "txt", "--target", dir / "OUT", dir / "game/a.txt"};
     },
     3,
     {},
     {"@/game/a.txt: text brackets not closed!", "1 left out.\nOperation complete!"},
     [](const TempDir& dir) { EXPECT_TRUE(Exists(dir / "OUT/result.log")); }},

    // Files given as logs must be result logs, all of them, before the first is replayed.
    {"PackGivenAsALog",
     [](const TempDir& dir) -> std::vector<std::string> {
       // A pack renamed to .log is refused because its content is not a result log.
       WriteFile(dir / "game/data.log", OnePack({{"a.tga", "AAAA"}}));
       return {"run", "--type", "log", "--target", dir / "OUT", dir / "game/data.log"};
     },
     1,
     {"@/game/data.log is not a result log"},
     {},
     nullptr},
    {"EmptyFileGivenAsALog",
     [](const TempDir& dir) -> std::vector<std::string> {
       WriteFile(dir / "empty.log", "");
       return {"run", "--type", "log", "--target", dir / "OUT", dir / "empty.log"};
     },
     1,
     {"@/empty.log is not a result log"},
     {},
     nullptr},
    {"SecondLogNotALogStopsTheFirst",
     [](const TempDir& dir) -> std::vector<std::string> {
       // The first log is valid and edited; the pack still holding "AAAA" shows the second log was
       // checked before the first was replayed.
       const std::string log = ExtractedAndEdited(dir, "bb");
       WriteFile(dir / "script.log", "say #\"one\"\r\n");
       return {"run", "--type", "log", "--target", dir / "OUT", log, dir / "script.log"};
     },
     1,
     {"@/script.log is not a result log"},
     {},
     [](const TempDir& dir) { EXPECT_EQ(PackData(dir), "AAAA"); }},
    {"ProjectListSkipsBlankLinesAndReadsRelativeLinesFromItsFolder",
     [](const TempDir& dir) -> std::vector<std::string> {
       // The list holds a blank line and a line of blanks, and a relative path read from the
       // list's own folder rather than from the target, which here is an unrelated folder.
       ExtractedAndEdited(dir, "bb");
       WriteFile(dir / "p.lst", "\r\nOUT/result.log\r\n  \r\n");
       return {"run", "--type", "lst", "--target", dir / "elsewhere", dir / "p.lst"};
     },
     0,
     {},
     {"1 file put back, 0 left out, 0 unchanged."},
     [](const TempDir& dir) { EXPECT_EQ(PackData(dir).substr(0, 2), "bb"); }},
    {"ProjectListWithAMissingLogReplaysNone",
     [](const TempDir& dir) -> std::vector<std::string> {
       // The listed log exists but gone.log does not, so neither is replayed.
       SaveStringList(dir / "p.lst", {ExtractedAndEdited(dir, "bb"), dir / "gone.log"});
       return {"run", "--type", "lst", "--target", dir / "OUT", dir / "p.lst"};
     },
     1,
     {"Cannot open file @/gone.log"},
     {},
     [](const TempDir& dir) { EXPECT_EQ(PackData(dir), "AAAA"); }},
    {"ProjectListNamingAPackReplaysNone",
     [](const TempDir& dir) -> std::vector<std::string> {
       SaveStringList(dir / "p.lst", {ExtractedAndEdited(dir, "bb"), dir / "game/data.wga"});
       return {"run", "--type", "lst", "--target", dir / "OUT", dir / "p.lst"};
     },
     1,
     {"@/game/data.wga is not a result log"},
     {},
     [](const TempDir& dir) { EXPECT_EQ(PackData(dir), "AAAA"); }},
    {"ResultLogGivenAsAProjectList",
     [](const TempDir& dir) -> std::vector<std::string> {
       // A file of result-log form given as a project list is refused by kind, with its own
       // message.
       return {"run", "--type", "lst", "--target", dir / "OUT", ExtractedAndEdited(dir, "bb")};
     },
     1,
     {"@/OUT/result.log is a result log, not a project list"},
     {},
     [](const TempDir& dir) { EXPECT_EQ(PackData(dir), "AAAA"); }},
    {"ScannedProjectListsAreReadAsLists",
     [](const TempDir& dir) -> std::vector<std::string> {
       ExtractedAndEdited(dir, "bb");
       // The relative path is read from lists/, the scanned list's own folder.
       WriteFile(dir / "lists/p.lst", "../OUT/result.log\r\n");
       return {"run", "--type", "lst", "--scan", dir / "lists", "--target", dir / "OUT"};
     },
     0,
     {},
     {"1 file put back, 0 left out, 0 unchanged."},
     [](const TempDir& dir) { EXPECT_EQ(PackData(dir).substr(0, 2), "bb"); }},
};

class RunOutcomeCliTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunOutcomeCliTest, ExitsAndWritesAsExpected) {
  const RunCase& c = GetParam();
  TempDir dir;
  // The fixtures are built in the same TempDir that Expand and check use.
  const auto result = test::RunCliArgs(c.setup(dir));
  EXPECT_EQ(result.status, c.status) << result.err << result.out;
  for (const std::string& text : c.err_has)
    EXPECT_NE(result.err.find(Expand(text, dir)), std::string::npos) << result.err;
  for (const std::string& text : c.out_has)
    EXPECT_NE(result.out.find(Expand(text, dir)), std::string::npos) << result.out;
  // No case that ends with an error may also print the success line.
  if (c.status == 1) {
    EXPECT_EQ(result.out.find("Operation complete!"), std::string::npos);
  }
  // A nullptr check skips the disk test.
  if (c.check) c.check(dir);
}

// Each test is named after its case; gtest needs these names to hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RunOutcomeCliTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that fills while result.log is saved: the log of the earlier run stays whole, and the
// run ends with the error.
TEST(RunOutcomeCliTest, ResultLogThatDoesNotFitLeavesTheEarlierLog) {
  TempDir dir;
  std::vector<test::TestEntry> entries;
  // Each log line holds at least the dump folder and a 35-byte file name, about 49 bytes, so 200
  // lines exceed the 8192-byte cap, while each dump holds one byte.
  for (int i = 0; i < 200; ++i)
    entries.push_back({"a_rather_long_entry_name_" + std::to_string(i) + ".tga", "x"});
  WriteFile(dir / "game/data.wga", OnePack(entries));
  const std::string earlier = "#Format: WGA\r\n#Source: earlier\r\n";
  // A log of an earlier run that the new save must not destroy.
  WriteFile(dir / "OUT/result.log", earlier);
  test::CliResult result{};
  {
    // The cap is held within this block so that it is lifted before the checks below read files.
    test::FileSizeLimit limit(8192);
    QUORRIN_REQUIRE_FILE_SIZE_LIMIT(limit);
    result =
        test::RunCliArgs({"run", "--type", "wga", "--target", dir / "OUT", dir / "game/data.wga"});
  }
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Stream write error: " + (dir / "OUT/result.log")), std::string::npos)
      << result.err;
  // The earlier log is still byte for byte intact, so the failed save did not replace it.
  EXPECT_EQ(ReadFile(dir / "OUT/result.log"), earlier);
}

}  // namespace
}  // namespace quorrin
