#include <gtest/gtest.h>

#include "common/Errors.h"
#include "handlers/FormatRegistry.h"
#include "support/FileSizeLimit.h"
#include "support/TextHandlerTestSupport.h"

namespace quorrin::test {
namespace {

using namespace std::string_literals;

class ScriptInsertTest : public TextHandlerTest {
 protected:
  // The log section of a script whose dump is at dump_path, with the run's stream open on
  // the script as the insertion run leaves it.
  int Insert(const std::string& script_path, const std::string& dump_path) {
    session.InsertLog = {"#Format: TXT", "#Source: " + script_path, dump_path};
    session.InsertTarget = script_path;
    session.TargetStream = FileStream(script_path, FileStream::Mode::ReadWrite);
    return InsertScript(session, session.TargetDir + "/scene.txt", 2);
  }

  std::string script = dir / "game/scene.txt";
  std::string dump = dir / "out/scene.txt";
};

TEST_F(ScriptInsertTest, UnchangedDumpGivesTheIdenticalScript) {
  const std::string original =
      "intro\r\n#\"Hello\" and #Ann: \"Hi, \"you\"\r\n\"x#y\" z\"w\"\r\n#\"open\r\n"
      "#\"\" #\"a\nb\" tail\r\n#\"after\"\r\n#\"last line\""s;
  WriteFile(script, original);
  ExtractScript(session, script);
  EXPECT_EQ(Insert(script, dump), 3);
  EXPECT_EQ(ReadFile(script), original);
  EXPECT_FALSE(session.TargetStream.IsOpen());
  EXPECT_EQ(status.messages.back(), "Processing scene.txt...");
}

TEST_F(ScriptInsertTest, ReplacesEachStringWithItsBlock) {
  WriteFile(script, "#Ann \"one\" x #\"two\"y\r\n\"skip\" #\"three\"\r\n");
  WriteDump(dump, {"EINS", "", "drei"});
  Insert(script, dump);
  EXPECT_EQ(ReadFile(script), "#Ann \"EINS\" x #\"\"y\r\n\"skip\" #\"drei\"\r\n");
}

TEST_F(ScriptInsertTest, PairsBlocksByOrderWithTheMarksPastTheEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> blocks;
    std::string expected;
  } cases[] = {
      {"one block less", {"A", "B"}, "#\"A\"#\"B\"\r\n#\"#OUT_OF_TEXT#\"\r\n"},
      {"more blocks", {"A", "B", "C", "D"}, "#\"A\"#\"B\"\r\n#\"C\"\r\n"},
      {"multi-line text", {"x\r\ny", "B", "C"}, "#\"x\ny\"#\"B\"\r\n#\"C\"\r\n"},
      {"text with a quote", {"say \"hi\"", "B", "C"}, "#\"say \"hi\"\"#\"B\"\r\n#\"C\"\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(script, "#\"a\"#\"b\"\r\n#\"c\"\r\n");
    WriteDump(dump, c.blocks);
    Insert(script, dump);
    EXPECT_EQ(ReadFile(script), c.expected);
  }
}

TEST_F(ScriptInsertTest, CopiesWhatIsNotScannedUnchanged) {
  const std::string original = "#\"a\" #\"open\r\n#\"b\"\r\n#\"c\0\"\r\n#\"d\"\r\n"s;
  WriteFile(script, original);
  WriteDump(dump, {"A", "B", "C", "D"});
  Insert(script, dump);
  EXPECT_EQ(ReadFile(script), "#\"A\" #\"open\r\n#\"B\"\r\n#\"c\0\"\r\n#\"d\"\r\n"s);
}

TEST_F(ScriptInsertTest, MissingDumpLeavesEverythingAlone) {
  WriteFile(script, "#\"a\"\r\n");
  EXPECT_EQ(Insert(script, dir / "out/none.txt"), 2);
  EXPECT_EQ(ReadFile(script), "#\"a\"\r\n");
  EXPECT_TRUE(session.TargetStream.IsOpen());
  EXPECT_TRUE(status.messages.empty());
}

TEST_F(ScriptInsertTest, EmptyScriptStaysEmpty) {
  WriteFile(script, "");
  WriteDump(dump, {"A"});
  EXPECT_EQ(Insert(script, dump), 3);
  EXPECT_EQ(ReadFile(script), "");
  EXPECT_EQ(status.progress, 0);
}

TEST_F(ScriptInsertTest, LogIndexPastTheLogFails) {
  WriteFile(script, "#\"a\"\r\n");
  session.InsertLog = {"#Format: TXT", "#Source: " + script};
  session.InsertTarget = script;
  EXPECT_THROW(InsertScript(session, script, 2), Error);
  EXPECT_EQ(ReadFile(script), "#\"a\"\r\n");
}

#ifndef _WIN32
TEST_F(ScriptInsertTest, KeepsThePermissionsOfTheScript) {
  WriteFile(script, "#\"a\"\r\n");
  const auto perms = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                     std::filesystem::perms::group_read;
  std::filesystem::permissions(script, perms);
  WriteDump(dump, {"A"});
  Insert(script, dump);
  EXPECT_EQ(ReadFile(script), "#\"A\"\r\n");
  EXPECT_EQ(std::filesystem::status(script).permissions(), perms);
}

TEST_F(ScriptInsertTest, ReplacesTheFileBehindASymbolicLink) {
  WriteFile(script, "#\"a\"\r\n");
  const std::string link = dir / "game/link.txt";
  std::filesystem::create_symlink(script, link);
  WriteDump(dump, {"A"});
  Insert(link, dump);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(script), "#\"A\"\r\n");
}

// A write that fails half-way (here the file-size limit) leaves the script byte-identical and
// no temporary file behind.
TEST_F(ScriptInsertTest, FailedWriteLeavesTheScriptUntouched) {
  const std::string original = "#\"a\"\r\n" + std::string(3000, 'x') + "\r\n";
  WriteFile(script, original);
  WriteDump(dump, {std::string(10000, 'A')});
  {
    test::FileSizeLimit limit(8192);
    ASSERT_TRUE(limit.Active());
    EXPECT_THROW(Insert(script, dump), Error);
  }
  EXPECT_EQ(ReadFile(script), original);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "game"))
    ++files;
  EXPECT_EQ(files, 1);
}
#endif

}  // namespace
}  // namespace quorrin::test
