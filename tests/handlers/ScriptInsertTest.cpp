#include <gtest/gtest.h>

#include "common/Errors.h"
#include "handlers/FormatRegistry.h"
#include "support/FileSizeLimit.h"
#include "support/TextHandlerTestSupport.h"
#include "textobject/IniBlock.h"

namespace quorrin::test {
namespace {

using namespace std::string_literals;

// One block of a dump as the program writes it, built by hand so that a test can hold
// what the writer would never write.
std::string Block(std::uint32_t number, const std::string& text) {
  return "[" + IniBlockKey(number) + "]\r\n" + text + "\r\n";
}

class ScriptInsertTest : public TextHandlerTest {
 protected:
  // The log section of a script whose dump is at dump_path, with the run's stream open on
  // the script as the insertion run leaves it.
  int Insert(const std::string& script_path, const std::string& dump_path) {
    session.InsertLog = {"#Format: TXT", "#Source: " + script_path, dump_path};
    session.InsertTarget = script_path;
    session.TargetStream = FileStream(script_path, FileStream::Mode::ReadWrite);
    return InsertScript(session, PathBelow(session.Inputs.TargetDir, "scene.txt"), 2);
  }

  std::string script = dir / "game/scene.txt";
  std::string dump = dir / "out/scene.txt";
};

TEST_F(ScriptInsertTest, UnchangedDumpGivesTheIdenticalScript) {
  const std::string original =
      "intro\r\n#\"Hello\" and #Ann: \"Hi, \"you\"\r\n\"x#y\" z\"w\"\r\n#\"open\r\n"
      "#\"\" #\"a\nb\" tail\r\n#\"after\"\r\n#\"Error [0xFF] occurred\" #\"[0x]\"\r\n"
      "#\"[0x00000001]\" #\"a\n[0x00000002]\" #\"\\[0x\"\r\n#\"last line\""s;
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

// Blocks pair with strings by order. A dump whose block count differs from the script's string
// count leaves the script alone, and a text that would break the string it goes into leaves that
// string as it was; each says so in one results line and counts as left out.
TEST_F(ScriptInsertTest, LeavesOutWhatWouldBreakTheScript) {
  const std::string original = "#\"a\"#\"b\"\r\n#\"c\"\r\n";
  struct Case {
    const char* name;
    std::string dump_bytes;
    std::string expected;
    std::vector<std::string> results;
    int put_back;
  } cases[] = {
      {"one block less",
       Block(0, "A") + Block(1, "B"),
       original,
       {script + ": left unchanged: it has 3 strings, but its dump " + dump + " has 2 blocks"},
       0},
      {"more blocks",
       Block(0, "A") + Block(1, "B") + Block(2, "C") + Block(3, "D"),
       original,
       {script + ": left unchanged: it has 3 strings, but its dump " + dump + " has 4 blocks"},
       0},
      {"multi-line text",
       Block(0, "x\r\ny") + Block(1, "B") + Block(2, "C"),
       "#\"x\ny\"#\"B\"\r\n#\"C\"\r\n",
       {},
       1},
      {"text with a quote",
       Block(0, "say \"hi\"") + Block(1, "B") + Block(2, "C"),
       "#\"a\"#\"B\"\r\n#\"C\"\r\n",
       {script + ": string 0 left as it was: its text in block [0x00000000] holds a double quote."},
       1},
      // CR CR LF reads back as CR LF, which would end the script line inside the string.
      {"CR CR LF",
       Block(0, "A") + Block(1, "x\r\r\ny") + Block(2, "C"),
       "#\"A\"#\"b\"\r\n#\"C\"\r\n",
       {script + ": string 1 left as it was: its text in block [0x00000001] holds CR LF."},
       1},
      // Heads edited by hand: texts would pair with the wrong strings, or a head would land
      // inside a string.
      {"head not as written",
       Block(0, "A") + Block(1, "B") + "[0x2]\r\nC\r\n",
       original,
       {script + ": left unchanged: the blocks of its dump " + dump +
        " are not headed [0x00000000], [0x00000001], ... in order"},
       0},
      {"head repeated",
       Block(0, "A") + Block(1, "B") + Block(1, "C"),
       original,
       {script + ": left unchanged: the blocks of its dump " + dump +
        " are not headed [0x00000000], [0x00000001], ... in order"},
       0},
      {"head in lower case",
       Block(0, "A") + Block(1, "B") + "[0x0000000a]\r\nC\r\n",
       original,
       {script + ": left unchanged: the blocks of its dump " + dump +
        " are not headed [0x00000000], [0x00000001], ... in order"},
       0},
      {"text that is a mark",
       Block(0, "#OUT_OF_TEXT#") + Block(1, "#NO_TEXT#") + Block(2, "C"),
       "#\"a\"#\"b\"\r\n#\"C\"\r\n",
       {script + ": string 0 left as it was: its block [0x00000000] cannot be read.",
        script + ": string 1 left as it was: its block [0x00000001] cannot be read."},
       1},
      {"every string left out",
       Block(0, "\"") + Block(1, "b") + Block(2, "c"),
       original,
       {script + ": string 0 left as it was: its text in block [0x00000000] holds a double quote."},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(script, original);
    WriteFile(dump, c.dump_bytes);
    status.results.clear();
    session.Outcome.Tally = {};
    EXPECT_EQ(Insert(script, dump), 3);
    EXPECT_EQ(ReadFile(script), c.expected);
    EXPECT_EQ(status.results, c.results);
    EXPECT_EQ(session.Outcome.Tally.left_out, std::ssize(c.results));
    EXPECT_EQ(session.Outcome.Tally.put_back, c.put_back);
    EXPECT_EQ(session.Outcome.Tally.unchanged, 0);
  }
}

// A script whose rebuilt bytes equal its own is not written again (its file stays the same
// file) and counts as unchanged.
TEST_F(ScriptInsertTest, UnchangedResultWritesNothing) {
  WriteFile(script, "#\"a\" #\"[0x00000001]\"\r\n");
  ExtractScript(session, script);
  const auto before = std::filesystem::last_write_time(script);
  std::filesystem::last_write_time(script, before - std::chrono::hours(1));
  Insert(script, dump);
  EXPECT_EQ(std::filesystem::last_write_time(script), before - std::chrono::hours(1));
  EXPECT_EQ(session.Outcome.Tally.unchanged, 1);
  EXPECT_EQ(session.Outcome.Tally.put_back, 0);
  EXPECT_TRUE(status.results.empty());
}

TEST_F(ScriptInsertTest, CopiesWhatIsNotScannedUnchanged) {
  const std::string original = "#\"a\" #\"open\r\n#\"b\"\r\n#\"c\0\"\r\n#\"d\"\r\n"s;
  WriteFile(script, original);
  // Two strings are scanned: the unclosed one and those after the zero byte are not.
  WriteDump(dump, {"A", "B"});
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
  QUORRIN_REQUIRE_SYMLINKS();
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
    QUORRIN_REQUIRE_FILE_SIZE_LIMIT(limit);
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
