#include <gtest/gtest.h>

#include "common/Errors.h"
#include "handlers/FormatRegistry.h"
#include "support/TextHandlerTestSupport.h"

namespace quorrin::test {
namespace {

class TextSplitMergeTest : public TextHandlerTest {
 protected:
  TextSplitMergeTest() {
    index_path = session.TargetDir + "/lang.idb";
    pool_path = session.TargetDir + "/lang.txt";
  }

  void Split(const StringList& dumps) {
    WriteFile(split, JoinStringListText(dumps));
    SplitText(session, split);
  }

  // Replays the section the split logged, as the insertion run would.
  int Merge() {
    session.InsertLog = {"#Format: RSC", "#Source: " + split, index_path, pool_path};
    session.InsertTarget = split;
    session.TargetStream = FileStream(split, FileStream::Mode::ReadWrite);
    return MergeText(session, session.TargetDir + "/lang.rsc", 2);
  }

  std::string split = dir / "game/lang.rsc";
  std::string a = dir / "game/a.txt";
  std::string b = dir / "game/b.txt";
  std::string c = dir / "game/c.txt";
  std::string index_path, pool_path;
};

TEST_F(TextSplitMergeTest, SplitWritesPoolAndIndex) {
  WriteDump(a, {"p0", "p1", "p2", "p3", "p4"});
  WriteDump(c, {"x", "y", "X"});
  Split({a, b, c});
  EXPECT_EQ(session.ResultLog, (StringList{index_path, pool_path}));
  EXPECT_EQ(LoadStringList(pool_path), (StringList{"p0", "p1", "p2", "p3", "p4", "x", "y"}));
  EXPECT_EQ(LoadStringList(index_path),
            (StringList{a, "5", "00000000", "00000001", "00000002", "00000003", "00000004", b, "0",
                        c, "3", "00000005", "00000006", "00000005"}));
  EXPECT_EQ(status.messages.back(), "Splitting c.txt...");
  EXPECT_EQ(status.progress, 66);  // the last report of three blocks is 2 * 100 / 3
  EXPECT_TRUE(status.results.empty());
}

// The pool and index files go into the target directory under the text split file's name; when
// that would replace the text split file itself or one of its dumps, the split stops before
// writing anything.
TEST_F(TextSplitMergeTest, SplitRefusesToReplaceItsOwnInputs) {
  WriteDump(a, {"x"});
  struct Case {
    const char* name;
    std::string split_path;
    std::string dump_path;
  } cases[] = {
      {"text split file named like the pool", session.TargetDir + "/lang.txt", a},
      {"dump named like the index", split, index_path},
      {"dump named like the pool", split, pool_path},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.dump_path != a) WriteDump(c.dump_path, {"keep"});
    WriteFile(c.split_path, JoinStringListText({a, c.dump_path}));
    const std::string split_bytes = ReadFile(c.split_path), dump_bytes = ReadFile(c.dump_path);
    session.ResultLog.clear();
    EXPECT_THROW(SplitText(session, c.split_path), Error);
    EXPECT_EQ(ReadFile(c.split_path), split_bytes);
    EXPECT_EQ(ReadFile(c.dump_path), dump_bytes);
    EXPECT_TRUE(session.ResultLog.empty());
    std::filesystem::remove(c.split_path);
    if (c.dump_path != a) std::filesystem::remove(c.dump_path);
  }
}

// The pool and the index belong together: when one of them cannot be written, neither file of
// an earlier split is replaced, and no temporary file stays behind.
TEST_F(TextSplitMergeTest, SplitThatCannotWriteItsIndexKeepsTheOldPool) {
  WriteDump(a, {"new"});
  WriteFile(pool_path, "old pool\r\n");
  std::filesystem::create_directory(index_path);
  EXPECT_THROW(Split({a}), Error);
  EXPECT_EQ(ReadFile(pool_path), "old pool\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(index_path));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(session.TargetDir))
    ++files;
  EXPECT_EQ(files, 2);
}

TEST_F(TextSplitMergeTest, EmptySplitWritesEmptyFiles) {
  Split({});
  EXPECT_EQ(ReadFile(index_path), "");
  EXPECT_EQ(ReadFile(pool_path), "");
  EXPECT_EQ(session.ResultLog, (StringList{index_path, pool_path}));
  EXPECT_EQ(Merge(), 4);
}

TEST_F(TextSplitMergeTest, SplitThenMergeOfAnUneditedPoolGivesTheSameDumps) {
  const std::vector<std::string> a_texts = {"Hello", "", "two\nlines", "back\\slash \\n", "cr\rin"};
  const std::vector<std::string> c_texts = {"Bye", "Hello", "\xC3\x89t\xC3\xA9"};
  WriteDump(a, a_texts);
  WriteDump(c, c_texts);
  const std::string a_bytes = ReadFile(a), c_bytes = ReadFile(c);
  Split({a, b, c});
  EXPECT_EQ(
      ReadFile(pool_path),
      "Hello\r\n\r\ntwo\\nlines\r\nback\\\\slash \\\\n\r\ncr\\rin\r\nBye\r\n\xC3\x89t\xC3\xA9\r\n");
  std::filesystem::remove(a);
  std::filesystem::remove(c);
  EXPECT_EQ(Merge(), 4);
  EXPECT_EQ(ReadFile(a), a_bytes);
  EXPECT_EQ(ReadFile(c), c_bytes);
  EXPECT_FALSE(std::filesystem::exists(b));  // count 0: nothing written
  EXPECT_FALSE(session.TargetStream.IsOpen());
  EXPECT_EQ(ReadFile(split), JoinStringListText({a, b, c}));
  EXPECT_EQ(status.messages.back(), "Merging c.txt...");
}

TEST_F(TextSplitMergeTest, EditedPoolLineReachesEveryBlockThatHeldTheText) {
  WriteDump(a, {"Yes", "No", "yes"});
  WriteDump(c, {"YES"});
  Split({a, c});
  SaveStringList(pool_path, {"Oui\\nvraiment", "Non"});
  Merge();
  EXPECT_EQ(ReadDump(a), (std::vector<std::string>{"Oui\nvraiment", "Non", "Oui\nvraiment"}));
  EXPECT_EQ(ReadDump(c), (std::vector<std::string>{"Oui\nvraiment"}));
}

TEST_F(TextSplitMergeTest, MergeReadsLowerCaseHexAndStopsAtTheSplitLines) {
  WriteFile(split, JoinStringListText({a}));  // one line: only the first section
  SaveStringList(pool_path, {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight",
                             "nine", "ten", "eleven"});
  SaveStringList(index_path, {a, "2", "0000000b", "0000000A", c, "1", "00000001"});
  WriteFile(c, "untouched");
  Merge();
  EXPECT_EQ(ReadDump(a), (std::vector<std::string>{"eleven", "ten"}));
  EXPECT_EQ(ReadFile(c), "untouched");
}

TEST_F(TextSplitMergeTest, CountZeroLeavesTheDumpUntouched) {
  WriteFile(split, JoinStringListText({a}));
  SaveStringList(pool_path, {"x"});
  SaveStringList(index_path, {a, "0"});
  WriteFile(a, "old dump");
  Merge();
  EXPECT_EQ(ReadFile(a), "old dump");
}

// A section that fails its check leaves its own dump as it was; the sections before it are
// rewritten.
TEST_F(TextSplitMergeTest, BadSectionLeavesItsDumpUntouched) {
  const StringList bad_sections[] = {
      {c, "2", "00000000", "nothex"},
      {c, "2", "00000000", "00000009"},
      {c, "two"},
      {c, "3", "00000000"},
  };
  for (const auto& bad : bad_sections) {
    SCOPED_TRACE(bad.back());
    WriteFile(split, JoinStringListText({a, c}));
    SaveStringList(pool_path, {"new0", "new1"});
    StringList index = {a, "1", "00000001"};
    index.insert(index.end(), bad.begin(), bad.end());
    SaveStringList(index_path, index);
    WriteDump(a, {"old a"});
    WriteDump(c, {"old c0", "old c1"});
    const std::string c_bytes = ReadFile(c);
    EXPECT_THROW(Merge(), Error);
    EXPECT_EQ(ReadDump(a), (std::vector<std::string>{"new1"}));
    EXPECT_EQ(ReadFile(c), c_bytes);
  }
}

TEST_F(TextSplitMergeTest, MissingBodyLineFailsBeforeAnyDump) {
  WriteFile(split, JoinStringListText({a}));
  WriteDump(a, {"old"});
  session.InsertLog = {"#Format: RSC", "#Source: " + split, index_path};
  session.InsertTarget = split;
  try {
    MergeText(session, split, 2);
    FAIL() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), ListIndexOutOfBounds(3));
  }
  EXPECT_EQ(ReadDump(a), (std::vector<std::string>{"old"}));
}

}  // namespace
}  // namespace quorrin::test
