// Entry names are bytes: they become file names as they are (UTF-8 on Windows); a name Windows
// cannot hold stays as it is on Linux and is mapped on Windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/Errors.h"
#include "common/FileNameRule.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "handlers/FormatRegistry.h"
#include "handlers/OutputNames.h"
#include "handlers/PackListing.h"
#include "handlers/PackTestFixture.h"
#include "support/ErrorOf.h"

namespace quorrin {
namespace {

using test::BuildPack;
using test::ErrorOf;

class PackNameRuleTest : public test::PackTest {
 protected:
  // An output path as the log holds it: the platform's separators below the target.
  std::string Native(const std::string& rel) const {
    std::string path = JoinPath(session.Inputs.TargetDir, rel);
    for (char& c : path) c = c == '/' ? kPathSeparator : c;
    return path;
  }
};

std::string ReadNative(const std::string& path) {
  std::ifstream file(NativePath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A name Windows cannot hold extracts on Linux as the pack names it, and under the Windows
// naming (always on Windows) as its mapping; the listing and the output check say the same.
TEST_F(PackNameRuleTest, NamesWindowsCannotHoldExtractAsNamedOrMapped) {
  struct Case {
    std::string entry;
    std::string named;   // below the output directory, as Linux writes it
    std::string mapped;  // under the Windows naming
  };
  const Case cases[] = {
      {"readme.con", "data/CON/0001_readme.con", "data/%43ON/0001_readme.con"},
      {"setup.Lpt3", "data/LPT3/0001_setup.Lpt3", "data/%4CPT3/0001_setup.Lpt3"},
      {"x.com1", "data/COM1/0001_x.com1", "data/%43OM1/0001_x.com1"},
      {"port.com\xC2\xB9", "data/COM\xC2\xB9/0001_port.com\xC2\xB9",
       "data/%43OM\xC2\xB9/0001_port.com\xC2\xB9"},
      {"end.", "data//0001_end.", "data//0001_end%2E"},
      {"x.txt ", "data/TXT /0001_x.txt ", "data/TXT%20/0001_x.txt%20"},
      {"what?.txt", "data/TXT/0001_what?.txt", "data/TXT/0001_what%3F.txt"},
      {"all*.txt", "data/TXT/0001_all*.txt", "data/TXT/0001_all%2A.txt"},
      {"a<b>.txt", "data/TXT/0001_a<b>.txt", "data/TXT/0001_a%3Cb%3E.txt"},
      {"say\"hi\".txt", "data/TXT/0001_say\"hi\".txt", "data/TXT/0001_say%22hi%22.txt"},
      {"pipe|.txt", "data/TXT/0001_pipe|.txt", "data/TXT/0001_pipe%7C.txt"},
      {"gfx\\tab\t.tga", "data/TGA/0001_tab\t.tga", "data/TGA/0001_tab%09.tga"},
      {"100%41.txt", "data/TXT/0001_100%41.txt", "data/TXT/0001_100%2541.txt"},
      // Nothing lands outside the pack's folder: the folders inside a name (before its last
      // "\\", "/" or ":") are never reproduced.
      {"..", "data//0001_..", "data//0001_.%2E"},
      {"..\\..\\up.", "data//0001_up.", "data//0001_up%2E"},
  };
  for (const bool windows : {false, true}) {
    // Windows holds no name as Linux keeps it.
    if (kWindowsNamesHere && !windows) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(NameForMessage(c.entry) + (windows ? " mapped" : " as named"));
      std::filesystem::remove_all(session.Inputs.TargetDir);
      std::filesystem::create_directories(session.Inputs.TargetDir);
      session.Outcome.ResultLog.clear();
      session.NamesMapped = false;
      session.Inputs.WindowsNames = windows;
      const std::string pack =
          WritePack("data.wga", BuildPack({{{{"first.txt", "1"}, {c.entry, "2"}}}}));
      const std::string error = ErrorOf([&] { ExtractPack(session, pack); });
      EXPECT_EQ(error, "");
      if (!error.empty()) continue;
      const std::string file = Native(windows ? c.mapped : c.named);
      EXPECT_EQ(session.Outcome.ResultLog, (StringList{Native("data/TXT/0000_first.txt"), file}));
      EXPECT_EQ(ReadNative(file), "2");
      EXPECT_EQ(OutputFiles().size(), 2u);
      EXPECT_EQ(session.NamesMapped, windows && c.mapped != c.named);
      EXPECT_EQ(ReadPackRecords(session, pack).at(1).output_path, file);
      EXPECT_EQ(ClaimPackOutputs(session, pack).at(1), file);
    }
  }
}

TEST_F(PackNameRuleTest, ANameOnlyTheChoiceLeavesOutDoesNotRefuseThePack) {
  const std::string pack =
      WritePack("data.wga", BuildPack({{{{"a.txt", "1"}, {"bad?.txt", "2"}}}}));
  session.Inputs.ChoosePackEntry = [](std::int64_t record, const std::string&) {
    return record == 0;
  };
  ExtractPack(session, pack);
  EXPECT_EQ(session.Outcome.ResultLog, (StringList{Native("data/TXT/0000_a.txt"), "NULL"}));
}

// A pack's own folder: on Linux its name as it is, under the Windows naming its mapping.
TEST_F(PackNameRuleTest, PackFoldersWindowsCannotHold) {
  struct Case {
    std::string pack;
    std::string named;
    std::string mapped;
  };
  const Case cases[] = {
      {"con.wga", "con", "%63on"},    {"CON.txt.wga", "CON", "%43ON"},
      {"COM1.wga", "COM1", "%43OM1"}, {"aux.wga", "aux", "%61ux"},
      {"a:b.wga", "a:b", "a%3Ab"},    {"x .wga", "x ", "x%20"},
      {"why?.wga", "why?", "why%3F"}, {"a\\b.wga", "a\\b", "a%5Cb"},
  };
  for (const bool windows : {false, true}) {
    if (kWindowsNamesHere && !windows) continue;
    for (const Case& c : cases) {
      // Windows cannot hold the pack's own file name either.
      if (kWindowsNamesHere && !NameProblemOnWindows(c.pack).empty()) continue;
      SCOPED_TRACE(c.pack + (windows ? " mapped" : " as named"));
      std::filesystem::remove_all(session.Inputs.TargetDir);
      std::filesystem::create_directories(session.Inputs.TargetDir);
      session.Outcome.ResultLog.clear();
      session.Inputs.WindowsNames = windows;
      const std::string pack = WritePack(c.pack, BuildPack({{{{"a.txt", "1"}}}}));
      const std::string error = ErrorOf([&] { ExtractPack(session, pack); });
      std::filesystem::remove(pack);
      EXPECT_EQ(error, "");
      if (!error.empty()) continue;
      const std::string file = Native((windows ? c.mapped : c.named) + "/TXT/0000_a.txt");
      EXPECT_EQ(session.Outcome.ResultLog, StringList{file});
      EXPECT_EQ(ReadNative(file), "1");
      EXPECT_EQ(OutputFiles().size(), 1u);
    }
  }
}

// Names in Cyrillic and Japanese reach the disk as the same letters on every platform.
TEST_F(PackNameRuleTest, Utf8NamesBecomeTheSameFileNames) {
  const std::string cyrillic = "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.\xD1\x82\xD0\xB5\xD0\xBA";
  const std::string japanese = "\xE7\x94\xBB\xE5\x83\x8F.png";
  const std::string pack =
      WritePack("data.wga", BuildPack({{{{cyrillic, "ru"}, {japanese, "ja"}}}}));
  ExtractPack(session, pack);
  // ExtensionFolder upper-cases ASCII letters only.
  const std::string ru = Native("data/\xD1\x82\xD0\xB5\xD0\xBA/0000_" + cyrillic);
  const std::string ja = Native("data/PNG/0001_" + japanese);
  EXPECT_EQ(session.Outcome.ResultLog, (StringList{ru, ja}));
  EXPECT_EQ(ReadNative(ru), "ru");
  EXPECT_EQ(ReadNative(ja), "ja");
  // The name on the disk is the UTF-8 text itself, not the ANSI code page's idea of it.
  bool found = false;
  for (const auto& item : std::filesystem::directory_iterator(NativePath(Native("data/PNG")))) {
    found = found || Utf8Path(item.path().filename()) == "0001_" + japanese;
  }
  EXPECT_TRUE(found);
}

TEST_F(PackNameRuleTest, NamesThatAreNotUtf8) {
  const std::string latin1 = "\xE9t\xE9.txt";
  const std::string pack = WritePack("data.wga", BuildPack({{{{latin1, "x"}}}}));
#ifdef _WIN32
  // Windows names are UTF-16: these bytes would reach the disk as other letters.
  EXPECT_NE(ErrorOf([&] { ExtractPack(session, pack); }).find("it is not UTF-8 text"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(session.Inputs.TargetDir));
#else
  ExtractPack(session, pack);
  EXPECT_EQ(test::ReadFile(Native("data/TXT/0000_" + latin1)), "x");
#endif
}

// With the game's code page the names become the same UTF-8 file names on every platform.
TEST_F(PackNameRuleTest, NamesInTheGamesCodePage) {
  struct Case {
    const char* encoding;
    std::string stored;
    std::string file;     // below the output directory; empty: refused
    std::string problem;  // part of the error
  };
  const Case cases[] = {
      {"windows-1251", "\xF4\xE0\xE9\xEB.txt", "data/TXT/0000_\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt",
       ""},
      {"shift_jis", "gfx\\\x89\xE6\x96\xCA.tga", "data/TGA/0000_\xE7\x94\xBB\xE9\x9D\xA2.tga", ""},
      {"windows-1252", "\xE9t\xE9.txt", "data/TXT/0000_\xC3\xA9t\xC3\xA9.txt", ""},
      // The name is read in the code page before its file-name part is taken: 0x5C is the
      // second byte of a character in Shift-JIS, and 0x61 the "/" of EBCDIC.
      {"shift_jis", "\x94\x5C\x97\xCD.txt", "data/TXT/0000_\xE8\x83\xBD\xE5\x8A\x9B.txt", ""},
      {"IBM037", "\x81\x61\x82\x4B\xA3\xA7\xA3", "data/TXT/0000_b.txt", ""},
      {"UTF-8", "\xC3\xA9t\xC3\xA9.txt", "data/TXT/0000_\xC3\xA9t\xC3\xA9.txt", ""},
      {"UTF-8", "\xE9t\xE9.txt", "",
       "Text not valid in UTF-8: the name of the entry record 0 of the pack "},
      {"shift_jis", "\x81.txt", "",
       "Text not valid in shift_jis: the name of the entry record 0 of the pack "},
      // The naming holds for the converted name: a full-width question mark stays as it is,
      // "?" is mapped for Windows.
      {"UTF-8", "what\xEF\xBC\x9F.txt", "data/TXT/0000_what\xEF\xBC\x9F.txt", ""},
      {"windows-1251", "what?.txt",
       kWindowsNamesHere ? "data/TXT/0000_what%3F.txt" : "data/TXT/0000_what?.txt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.encoding) + " " + NameForMessage(c.stored));
    std::filesystem::remove_all(session.Inputs.TargetDir);
    std::filesystem::create_directories(session.Inputs.TargetDir);
    session.Outcome.ResultLog.clear();
    session.Inputs.EntryNameEncoding = c.encoding;
    const std::string pack = WritePack("data.wga", BuildPack({{{{c.stored, "N"}}}}));
    const std::string error = ErrorOf([&] { ExtractPack(session, pack); });
    if (c.file.empty()) {
      EXPECT_NE(error.find(c.problem), std::string::npos) << error;
      EXPECT_NE(error.find(pack), std::string::npos) << error;
      EXPECT_TRUE(std::filesystem::is_empty(session.Inputs.TargetDir));
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(session.Outcome.ResultLog, StringList{Native(c.file)});
      EXPECT_EQ(ReadNative(Native(c.file)), "N");
      // The listing and the output check name the same file.
      EXPECT_EQ(ReadPackRecords(session, pack).at(0).output_path, Native(c.file));
    }
  }
}

}  // namespace
}  // namespace quorrin
