// Folders named in Cyrillic and Japanese and paths past the old Windows limit of 260
// characters, through a whole round trip: extraction, an edit put back, a project list, undo.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/NativePath.h"
#include "common/PathText.h"
#include "common/StringList.h"
#include "jobs/ProcessingRun.h"
#include "jobs/ProjectList.h"
#include "jobs/UndoStore.h"
#include "support/PackBuilder.h"
#include "support/RunFixture.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

std::string ReadNative(const std::string& path) {
  std::ifstream file(NativePath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Written through the UTF-16 calls, as the program writes: the test's own streams would stop
// at 260 characters on Windows.
void WriteNative(const std::string& path, const std::string& bytes) {
  CreateDirectoriesOf(path);
  std::FILE* file = OpenFile(path, "wb");
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

class WindowsPathTest : public test::RunFixture {};

TEST_F(WindowsPathTest, RoundTripThroughFoldersOfEveryKind) {
  struct Case {
    const char* what;
    std::string game;  // folders below the temporary directory, "/" between them
    std::string out;
    std::string entry;
  };
  const std::string ru = "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0";            // Игра
  const std::string ja = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0";        // ゲーム
  const std::string ru_entry = "\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x8E.txt";  // меню.txt
  const std::string ja_entry = "\xE7\x94\xBB\xE9\x9D\xA2.txt";          // 画面.txt
  const std::string deep =
      std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(100, 'f');
  const Case cases[] = {
      {"ASCII", "game", "out", "menu.txt"},
      {"Cyrillic", ru, ru + "-out", ru_entry},
      {"Japanese", ja, ja + "-out", ja_entry},
      {"past 260 characters", "game/" + deep, "out/" + deep, "menu.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    status.results.clear();
    const std::string base = Utf8Path(temp.path());
    const std::string pack = JoinPath(JoinPath(base, c.game), "data.wga");
    std::string target = JoinPath(base, c.out);
    std::string game_dir = DirectoryPart(pack);
#ifdef _WIN32
    for (std::string* path : {&target, &game_dir}) {
      for (char& ch : *path) ch = ch == '/' ? '\\' : ch;
    }
#endif
    const std::string original = test::BuildPack({{{{c.entry, "MENU"}, {"x.dat", "X"}}}});
    WriteNative(pack, original);
    session.Inputs.TargetDir = target;
    Run(jkDataPack, {pack});

    // The log names files with the platform's separators, drive letter and all.
    const std::string entry_file =
        JoinPath(JoinPath(JoinPath(target, "data"), "TXT"), "0000_" + c.entry);
    const StringList log = LoadStringList(JoinPath(target, "result.log"));
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1], "#Source: " + pack);
    EXPECT_EQ(log[2], entry_file);
    EXPECT_GT(log[2].size(), c.game.size());
    EXPECT_EQ(ReadNative(entry_file), "MENU");

    // Put back through a project list that names its log with "/" on every platform.
    WriteNative(entry_file, "menu");
    std::string list_line = JoinPath(target, "result.log");
    for (char& ch : list_line) ch = ch == '\\' ? '/' : ch;
    SaveStringList(JoinPath(target, "game.lst"), {list_line});
    session.Outcome.ResultLog.clear();
    const StringList logs = LoadProjectList(JoinPath(target, "game.lst"));
    // Read with either separator, named in the platform's form.
    EXPECT_EQ(logs, StringList{test::PlatformPath(list_line)});
    Run(jkProjectList, logs);
    std::string edited = original;
    edited.replace(edited.find("MENU"), 4, "menu");
    EXPECT_EQ(ReadNative(pack), edited);

    const auto report = UndoLastInsertion(target);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->files_restored, 1);
    EXPECT_TRUE(report->warnings.empty());
    EXPECT_EQ(ReadNative(pack), original);
  }
}

}  // namespace
}  // namespace quorrin
