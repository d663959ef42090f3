// Entry names are bytes: they become file names as they are (UTF-8 on Windows), and a name that
// Windows cannot hold refuses the pack on every platform before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/Errors.h"
#include "common/FileNameRule.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "handlers/FormatRegistry.h"
#include "handlers/OutputNames.h"
#include "handlers/PackListing.h"
#include "handlers/PackTestFixture.h"

namespace quorrin {
namespace {

using test::BuildPack;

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

std::string ErrorOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const Error& error) {
    return error.what();
  }
  return {};
}

TEST_F(PackNameRuleTest, RefusesEntryNamesWindowsCannotHoldBeforeWriting) {
  struct Case {
    std::string entry;
    std::string problem;  // the end of the error
  };
  const Case cases[] = {
      {"readme.con", "the folder CON cannot be made: it is the name of a device on Windows"},
      {"setup.Lpt3", "the folder LPT3 cannot be made: it is the name of a device on Windows"},
      {"port.com\xC2\xB9",
       "the folder COM\xC2\xB9 cannot be made: it is the name of a device on Windows"},
      {"end.", "the file 0001_end. cannot be made: it ends in a dot or a space"},
      {"x.txt ", "the folder TXT  cannot be made: it ends in a dot or a space"},
      {"what?.txt", "the file 0001_what?.txt cannot be made: it holds the character ?"},
      {"all*.txt", "the file 0001_all*.txt cannot be made: it holds the character *"},
      {"a<b>.txt", "the file 0001_a<b>.txt cannot be made: it holds the character <"},
      {"say\"hi\".txt", "the file 0001_say\"hi\".txt cannot be made: it holds the character \""},
      {"pipe|.txt", "the file 0001_pipe|.txt cannot be made: it holds the character |"},
      {"gfx\\tab\t.tga", "the file 0001_tab?.tga cannot be made: it holds a control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::filesystem::remove_all(session.Inputs.TargetDir);
    std::filesystem::create_directories(session.Inputs.TargetDir);
    session.Outcome.ResultLog.clear();
    // A good entry first: it must not be written either.
    const std::string pack =
        WritePack("data.wga", BuildPack({{{{"first.txt", "1"}, {c.entry, "2"}}}}));
    const std::string error = ErrorOf([&] { ExtractPack(session, pack); });
    EXPECT_NE(
        error.find("Cannot extract the entry " + NameForMessage(c.entry) +
                   " (record 1) of the pack " + pack + ": " + c.problem + ". Nothing was written."),
        std::string::npos)
        << error;
    EXPECT_TRUE(session.Outcome.ResultLog.empty());
    EXPECT_TRUE(OutputFiles().empty());
    EXPECT_TRUE(std::filesystem::is_empty(session.Inputs.TargetDir));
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

TEST_F(PackNameRuleTest, APackWithADeviceNameRefusesItsFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows holds no pack named aux.wga";
#endif
  const std::string pack = WritePack("aux.wga", BuildPack({{{{"a.txt", "1"}}}}));
  EXPECT_NE(ErrorOf([&] {
              ExtractPack(session, pack);
            }).find("the folder aux cannot be made: it is the name of a device on Windows"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(session.Inputs.TargetDir));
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
      // The rule holds for the converted name: a full-width question mark is fine, "?" not.
      {"windows-1251", "what?.txt", "", "it holds the character ?"},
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
