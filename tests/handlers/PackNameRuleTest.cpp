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
#include "handlers/PackTestFixture.h"

namespace quorrin {
namespace {

using test::BuildPack;

using PackNameRuleTest = test::PackTest;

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
    std::filesystem::remove_all(session.TargetDir);
    std::filesystem::create_directories(session.TargetDir);
    session.ResultLog.clear();
    // A good entry first: it must not be written either.
    const std::string pack =
        WritePack("data.wga", BuildPack({{{{"first.txt", "1"}, {c.entry, "2"}}}}));
    const std::string error = ErrorOf([&] { ExtractPack(session, pack); });
    EXPECT_NE(
        error.find("Cannot extract the entry " + NameForMessage(c.entry) +
                   " (record 1) of the pack " + pack + ": " + c.problem + ". Nothing was written."),
        std::string::npos)
        << error;
    EXPECT_TRUE(session.ResultLog.empty());
    EXPECT_TRUE(OutputFiles().empty());
    EXPECT_TRUE(std::filesystem::is_empty(session.TargetDir));
  }
}

TEST_F(PackNameRuleTest, ANameOnlyTheChoiceLeavesOutDoesNotRefuseThePack) {
  const std::string pack =
      WritePack("data.wga", BuildPack({{{{"a.txt", "1"}, {"bad?.txt", "2"}}}}));
  session.ChoosePackEntry = [](std::int64_t record, const std::string&) { return record == 0; };
  ExtractPack(session, pack);
  EXPECT_EQ(session.ResultLog, (StringList{Out("data/TXT/0000_a.txt"), "NULL"}));
}

TEST_F(PackNameRuleTest, APackWithADeviceNameRefusesItsFolder) {
  const std::string pack = WritePack("aux.wga", BuildPack({{{{"a.txt", "1"}}}}));
  EXPECT_NE(ErrorOf([&] {
              ExtractPack(session, pack);
            }).find("the folder aux cannot be made: it is the name of a device on Windows"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(session.TargetDir));
}

// Names in Cyrillic and Japanese reach the disk as the same letters on every platform.
TEST_F(PackNameRuleTest, Utf8NamesBecomeTheSameFileNames) {
  const std::string cyrillic = "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.\xD1\x82\xD0\xB5\xD0\xBA";
  const std::string japanese = "\xE7\x94\xBB\xE5\x83\x8F.png";
  const std::string pack =
      WritePack("data.wga", BuildPack({{{{cyrillic, "ru"}, {japanese, "ja"}}}}));
  ExtractPack(session, pack);
  // ExtensionFolder upper-cases ASCII letters only.
  const std::string ru = Out("data/\xD1\x82\xD0\xB5\xD0\xBA/0000_" + cyrillic);
  const std::string ja = Out("data/PNG/0001_" + japanese);
  EXPECT_EQ(session.ResultLog, (StringList{ru, ja}));
  EXPECT_EQ(ReadNative(ru), "ru");
  EXPECT_EQ(ReadNative(ja), "ja");
  // The name on the disk is the UTF-8 text itself, not the ANSI code page's idea of it.
  bool found = false;
  for (const auto& item : std::filesystem::directory_iterator(NativePath(Out("data/PNG")))) {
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
  EXPECT_TRUE(std::filesystem::is_empty(session.TargetDir));
#else
  ExtractPack(session, pack);
  EXPECT_EQ(test::ReadFile(Out("data/TXT/0000_" + latin1)), "x");
#endif
}

}  // namespace
}  // namespace quorrin
