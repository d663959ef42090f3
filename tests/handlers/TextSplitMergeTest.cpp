#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "common/ChangeJournal.h"
#include "common/Errors.h"
#include "handlers/FormatRegistry.h"
#include "handlers/KeptPool.h"
#include "support/FileSizeLimit.h"
#include "support/TextHandlerTestSupport.h"
#include "textobject/IniBlock.h"

namespace quorrin::test {
namespace {

class TextSplitMergeTest : public TextHandlerTest {
 protected:
  TextSplitMergeTest() {
    index_path = PathBelow(session.Inputs.TargetDir, "lang.idb");
    pool_path = PathBelow(session.Inputs.TargetDir, "lang.txt");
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
    return MergeText(session, PathBelow(session.Inputs.TargetDir, "lang.rsc"), 2);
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
  WriteFile(b, "");  // a dump without blocks
  Split({a, b, c});
  EXPECT_EQ(session.Outcome.ResultLog, (StringList{index_path, pool_path}));
  EXPECT_EQ(LoadStringList(pool_path), (StringList{"p0", "p1", "p2", "p3", "p4", "x", "y"}));
  // The pool as split is kept beside it, outside the log: the insertion never reads it.
  EXPECT_EQ(ReadFile(PathBelow(session.Inputs.TargetDir, "lang.orig")), ReadFile(pool_path));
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
      {"text split file named like the pool", PathBelow(session.Inputs.TargetDir, "lang.txt"), a},
      {"dump named like the index", split, index_path},
      {"dump named like the pool", split, pool_path},
      {"dump named like the kept pool", split, PathBelow(session.Inputs.TargetDir, "lang.orig")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.dump_path != a) WriteDump(c.dump_path, {"keep"});
    WriteFile(c.split_path, JoinStringListText({a, c.dump_path}));
    const std::string split_bytes = ReadFile(c.split_path), dump_bytes = ReadFile(c.dump_path);
    session.Outcome.ResultLog.clear();
    EXPECT_THROW(SplitText(session, c.split_path), Error);
    EXPECT_EQ(ReadFile(c.split_path), split_bytes);
    EXPECT_EQ(ReadFile(c.dump_path), dump_bytes);
    EXPECT_TRUE(session.Outcome.ResultLog.empty());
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
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(session.Inputs.TargetDir))
    ++files;
  EXPECT_EQ(files, 2);
}

TEST_F(TextSplitMergeTest, EmptySplitWritesEmptyFiles) {
  Split({});
  EXPECT_EQ(ReadFile(index_path), "");
  EXPECT_EQ(ReadFile(pool_path), "");
  EXPECT_EQ(session.Outcome.ResultLog, (StringList{index_path, pool_path}));
  EXPECT_EQ(Merge(), 4);
}

TEST_F(TextSplitMergeTest, SplitThenMergeOfAnUneditedPoolGivesTheSameDumps) {
  const std::vector<std::string> a_texts = {"Hello",           "",       "two\nlines",
                                            "back\\slash \\n", "cr\rin", "Error [0xFF]"};
  const std::vector<std::string> c_texts = {"Bye", "Hello", "\xC3\x89t\xC3\xA9"};
  WriteDump(a, a_texts);
  WriteDump(c, c_texts);
  WriteFile(b, "");
  const std::string a_bytes = ReadFile(a), c_bytes = ReadFile(c);
  Split({a, b, c});
  EXPECT_EQ(ReadFile(pool_path),
            "Hello\r\n\r\ntwo\\nlines\r\nback\\\\slash \\\\n\r\ncr\\rin\r\nError [0xFF]\r\nBye\r\n"
            "\xC3\x89t\xC3\xA9\r\n");
  // The game's dumps changed meanwhile (same block counts): the merge gives them back.
  WriteDump(a, {"1", "2", "3", "4", "5", "6"});
  WriteDump(c, {"1", "2", "3"});
  EXPECT_EQ(Merge(), 4);
  EXPECT_EQ(ReadFile(a), a_bytes);
  EXPECT_EQ(ReadFile(c), c_bytes);
  EXPECT_EQ(ReadFile(b), "");  // count 0: nothing written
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
  EXPECT_EQ(LoadStringList(PathBelow(session.Inputs.TargetDir, "lang.orig")),
            (StringList{"Yes", "No"}));
}

TEST_F(TextSplitMergeTest, MergeReadsLowerCaseHexAndStopsAtTheSplitLines) {
  WriteFile(split, JoinStringListText({a}));  // one line: only the first section
  SaveStringList(pool_path, {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight",
                             "nine", "ten", "eleven"});
  SaveStringList(index_path, {a, "2", "0000000b", "0000000A", c, "1", "00000001"});
  WriteDump(a, {"old", "old"});
  WriteFile(c, "untouched");
  Merge();
  EXPECT_EQ(ReadDump(a), (std::vector<std::string>{"eleven", "ten"}));
  EXPECT_EQ(ReadFile(c), "untouched");
}

TEST_F(TextSplitMergeTest, CountZeroLeavesTheDumpUntouched) {
  WriteFile(split, JoinStringListText({a}));
  SaveStringList(pool_path, {});
  SaveStringList(index_path, {a, "0"});
  WriteFile(a, "old dump");
  Merge();
  EXPECT_EQ(ReadFile(a), "old dump");
}

// Sections naming one dump twice rebuild it as writing them one after another would: the later
// section decides, unless it has no blocks and leaves the dump to the earlier one.
TEST_F(TextSplitMergeTest, ADumpNamedTwiceHoldsWhatTheLastSectionWithBlocksGives) {
  const struct {
    const char* name;
    StringList index;
    StringList pool;
    std::vector<std::string> expected;
  } cases[] = {
      {"later decides", {a, "1", "00000001", a, "1", "00000002"}, {"old", "one", "two"}, {"two"}},
      {"later has none", {a, "1", "00000001", a, "0"}, {"old", "one"}, {"one"}},
      {"later holds the old text",
       {a, "1", "00000001", a, "1", "00000000"},
       {"old", "one"},
       {"old"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(split, JoinStringListText({a, a}));
    SaveStringList(pool_path, c.pool);
    SaveStringList(index_path, c.index);
    WriteDump(a, {"old"});
    Merge();
    EXPECT_EQ(ReadDump(a), c.expected);
  }
}

// Every section is checked before the first dump is written: a bad later section leaves the
// dumps of the earlier ones as they were too.
TEST_F(TextSplitMergeTest, BadSectionLeavesEveryDumpUntouched) {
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
    const std::string a_bytes = ReadFile(a), c_bytes = ReadFile(c);
    EXPECT_THROW(Merge(), Error);
    EXPECT_EQ(ReadFile(a), a_bytes);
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

// A dump the text split lists must be there to be read: a missing one, or one that is no file,
// ends the split with an error naming it, before the pool or the index is written.
TEST_F(TextSplitMergeTest, SplitRefusesADumpItCannotRead) {
  WriteDump(a, {"x"});
  std::filesystem::create_directory(dir / "game/folder.txt");
  struct Case {
    const char* name;
    std::string dump;
    std::string message;
  } cases[] = {
      {"missing", b, "Text dump not found: " + b + " (listed in " + split + ")"},
      {"a folder", dir / "game/folder.txt", CannotOpenFile(dir / "game/folder.txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session.Outcome.ResultLog.clear();
    try {
      Split({a, c.dump});
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(pool_path));
    EXPECT_FALSE(std::filesystem::exists(index_path));
    EXPECT_TRUE(session.Outcome.ResultLog.empty());
  }
}

// Relative lines name dumps beside the list, wherever the run's current directory is; the index
// records them in full so that the merge finds them from any target. Blank lines name nothing.
TEST_F(TextSplitMergeTest, SplitListLinesAreTakenFromTheListsFolder) {
  WriteDump(a, {"one"});
  const std::string sub_c = dir / "game/sub/c.txt";
  std::filesystem::create_directories(dir / "game/sub");
  WriteDump(sub_c, {"two", "one"});
  WriteFile(split, "a.txt\r\n\r\n \t\r\nsub/c.txt\r\n");
  std::filesystem::current_path(session.Inputs.TargetDir);
  SplitText(session, split);
  EXPECT_EQ(LoadStringList(index_path),
            (StringList{a, "1", "00000000", sub_c, "2", "00000001", "00000000"}));

  SaveStringList(pool_path, {"eins", "zwei"});
  Merge();
  EXPECT_EQ(ReadDump(a), (std::vector<std::string>{"eins"}));
  EXPECT_EQ(ReadDump(sub_c), (std::vector<std::string>{"zwei", "eins"}));
}

// An index from before blank lines were skipped holds a section with an empty path and no
// blocks for each of them; it merges as it did.
TEST_F(TextSplitMergeTest, MergeReadsAnIndexWithSectionsOfBlankLines) {
  WriteFile(split, JoinStringListText({a, "", c}));
  SaveStringList(pool_path, {"x", "y"});
  SaveStringList(index_path, {a, "1", "00000000", "", "0", c, "1", "00000001"});
  WriteDump(a, {"old"});
  WriteDump(c, {"old"});
  Merge();
  EXPECT_EQ(ReadDump(a), (std::vector<std::string>{"x"}));
  EXPECT_EQ(ReadDump(c), (std::vector<std::string>{"y"}));
}

// The index names the files a merge rewrites, and anybody can edit it: only a text dump holding
// the blocks the index gives it is replaced; anything else stops the merge before any write.
TEST_F(TextSplitMergeTest, MergeWritesOnlyIntoTheDumpsItsIndexDescribes) {
  const std::string settings = dir / "game/settings.cfg";
  struct Case {
    const char* name;
    std::string target;
    std::function<void()> prepare;
    std::string why;
  } cases[] = {
      {"a file that is no dump", settings, [&] { WriteFile(settings, "volume=7\r\n"); },
       "0 blocks where the index has 2"},
      {"a dump of another block count", a, [&] { WriteDump(a, {"only one"}); },
       "1 blocks where the index has 2"},
      {"a missing dump", dir / "game/gone.txt", [] {}, "it is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(split, JoinStringListText({c.target}));
    SaveStringList(pool_path, {"x", "y"});
    SaveStringList(index_path, {c.target, "2", "00000000", "00000001"});
    c.prepare();
    const bool existed = std::filesystem::exists(c.target);
    const std::string before = existed ? ReadFile(c.target) : "";
    try {
      Merge();
      ADD_FAILURE() << "merged into " << c.target;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.target + " is not the text dump " + index_path +
                                           " describes (" + c.why + "); nothing was merged.");
    }
    EXPECT_EQ(std::filesystem::exists(c.target), existed);
    if (existed) {
      EXPECT_EQ(ReadFile(c.target), before);
    }
  }
}

// Every pool line is used when the split is made, so the pool has exactly as many lines as the
// highest string number of the index + 1. One line more or less would shift texts: nothing is
// written then.
TEST_F(TextSplitMergeTest, PoolLineCountMustMatchTheIndex) {
  struct Case {
    const char* name;
    StringList pool;
    std::string message;
  } cases[] = {
      {"a line missing", {"p0", "p1"}, "String pool has 2 lines where its index needs 3: "},
      {"a line added",
       {"p0", "p1", "p2", "p3"},
       "String pool has 4 lines where its index needs 3: "},
      {"empty", {}, "String pool has 0 lines where its index needs 3: "},
  };
  for (const auto& pool_case : cases) {
    SCOPED_TRACE(pool_case.name);
    WriteDump(a, {"old a"});
    WriteDump(c, {"old c"});
    const std::string a_bytes = ReadFile(a), c_bytes = ReadFile(c);
    WriteFile(split, JoinStringListText({a, c}));
    SaveStringList(index_path, {a, "1", "00000000", c, "2", "00000002", "00000001"});
    SaveStringList(pool_path, pool_case.pool);
    try {
      Merge();
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), pool_case.message + pool_path);
    }
    EXPECT_EQ(ReadFile(a), a_bytes);
    EXPECT_EQ(ReadFile(c), c_bytes);
  }
}

// A dump that the merge leaves as it is, byte for byte, is not written again and counts as
// unchanged; a dump that changes is replaced whole, and the run's journal hears of it first.
TEST_F(TextSplitMergeTest, MergeReplacesOnlyDumpsThatChange) {
  struct Journal : ChangeJournal {
    void BeforeReplace(const std::string& path) override { replaced.push_back(path); }
    void BeforeOverwrite(FileStream&, std::int64_t, std::int64_t) override {}
    void Sync() override { ++syncs; }
    std::vector<std::string> replaced;
    int syncs = 0;
  } journal;
  session.Journal = &journal;
  WriteDump(a, {"Yes", "[0x1] No"});
  WriteDump(c, {"Maybe"});
  Split({a, c});
  const auto old_time = std::filesystem::last_write_time(a) - std::chrono::hours(1);
  std::filesystem::last_write_time(a, old_time);
  std::filesystem::last_write_time(c, old_time);

  Merge();
  EXPECT_EQ(session.Outcome.Tally.unchanged, 2);
  EXPECT_EQ(session.Outcome.Tally.put_back, 0);
  EXPECT_TRUE(journal.replaced.empty());
  EXPECT_EQ(std::filesystem::last_write_time(a), old_time);

  SaveStringList(pool_path, {"Oui", "[0x1] Non", "Maybe"});
  session.Outcome.Tally = {};
  Merge();
  EXPECT_EQ(ReadDump(a), (std::vector<std::string>{"Oui", "[0x1] Non"}));
  EXPECT_EQ(session.Outcome.Tally.put_back, 1);
  EXPECT_EQ(session.Outcome.Tally.unchanged, 1);
  EXPECT_EQ(journal.replaced, (std::vector<std::string>{a}));
  EXPECT_GE(journal.syncs, 1);
  EXPECT_EQ(std::filesystem::last_write_time(c), old_time);
}

// The bytes of a dump as the merge writes it.
std::string DumpBytes(const std::vector<std::string>& texts) {
  std::string bytes;
  for (std::size_t block = 0; block < texts.size(); ++block)
    AppendIniBlock(bytes, static_cast<std::uint32_t>(block), texts[block]);
  return bytes;
}

// Two dumps whose texts pool as case variants, one with a CR LF inside and one with "[0x": the
// pool reads "Options", "Two\nlines", "Quit", "Start", "Error [0xFF]\nhere".
const std::vector<std::string> kVariantsA = {"Options", "Two\r\nlines", "Quit"};
const std::vector<std::string> kVariantsC = {"OPTIONS", "two\r\nLINES", "Start",
                                             "Error [0xFF]\r\nhere"};

// A pool text left as split leaves every block that holds it with its own text, byte for byte
// (its letter case and a CR LF inside it); an edited one goes into every block that held it.
// A dump none of whose blocks takes a pool text is not written, in a check as in a merge.
TEST_F(TextSplitMergeTest, OnlyEditedPoolTextsChangeTheirBlocks) {
  struct Case {
    const char* name;
    std::map<std::size_t, std::string> edits;  // pool lines, as the translator writes them
    std::vector<std::string> a_now;            // a's texts after the split; empty: as split
    std::vector<std::string> a_expected, c_expected;
    bool a_written, c_written;
  } cases[] = {
      {"nothing edited", {}, {}, kVariantsA, kVariantsC, false, false},
      {"a text of case variants edited",
       {{0, "Optionen"}},
       {},
       {"Optionen", "Two\r\nlines", "Quit"},
       {"Optionen", "two\r\nLINES", "Start", "Error [0xFF]\r\nhere"},
       true,
       true},
      {"a text with a CR LF edited",
       {{1, "Zwei\\nZeilen"}},
       {},
       {"Options", "Zwei\nZeilen", "Quit"},
       {"OPTIONS", "Zwei\nZeilen", "Start", "Error [0xFF]\r\nhere"},
       true,
       true},
      {"a text of one dump edited",
       {{3, "Los"}},
       {},
       kVariantsA,
       {"OPTIONS", "two\r\nLINES", "Los", "Error [0xFF]\r\nhere"},
       false,
       true},
      {"edited into the form the other dump holds",
       {{0, "OPTIONS"}},
       {},
       {"OPTIONS", "Two\r\nlines", "Quit"},
       kVariantsC,
       true,
       false},
      {"a translation put back earlier, taken back in the pool",
       {},
       {"Optionen", "Two\r\nlines", "Quit"},
       kVariantsA,
       kVariantsC,
       true,
       false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    WriteDump(a, kVariantsA);
    WriteDump(c, kVariantsC);
    Split({a, c});
    ASSERT_EQ(LoadStringList(pool_path),
              (StringList{"Options", "Two\\nlines", "Quit", "Start", "Error [0xFF]\\nhere"}));
    if (!row.a_now.empty()) WriteDump(a, row.a_now);
    StringList pool = LoadStringList(pool_path);
    for (const auto& [line, text] : row.edits) pool[line] = text;
    SaveStringList(pool_path, pool);
    const auto old_time = std::filesystem::last_write_time(a) - std::chrono::hours(1);
    std::filesystem::last_write_time(a, old_time);
    std::filesystem::last_write_time(c, old_time);
    const std::string a_before = ReadFile(a), c_before = ReadFile(c);
    const int written = (row.a_written ? 1 : 0) + (row.c_written ? 1 : 0);

    session.Inputs.CheckOnly = true;
    session.Outcome = {};
    Merge();
    session.Inputs.CheckOnly = false;
    EXPECT_EQ(session.Outcome.Tally.put_back, written);
    EXPECT_EQ(session.Outcome.Tally.unchanged, 2 - written);
    EXPECT_EQ(ReadFile(a), a_before);
    EXPECT_EQ(ReadFile(c), c_before);

    session.Outcome = {};
    Merge();
    EXPECT_EQ(session.Outcome.Tally.put_back, written);
    EXPECT_EQ(session.Outcome.Tally.unchanged, 2 - written);
    EXPECT_TRUE(session.Outcome.PoolsWithoutKeptPool.empty());
    EXPECT_EQ(ReadFile(a), DumpBytes(row.a_expected));
    EXPECT_EQ(ReadFile(c), DumpBytes(row.c_expected));
    EXPECT_EQ(std::filesystem::last_write_time(a) == old_time, !row.a_written);
    EXPECT_EQ(std::filesystem::last_write_time(c) == old_time, !row.c_written);
  }
}

// Without a usable pool as split (a tree extracted by an earlier version, or a kept pool of
// another line count) there is no telling edits from the texts found: every block takes the
// pool's text, as before that copy was kept, and the run hears of the pool once.
TEST_F(TextSplitMergeTest, WithoutAUsableKeptPoolEveryBlockTakesThePoolsText) {
  const std::string kept = PathBelow(session.Inputs.TargetDir, "lang.orig");
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::string problem;
  } cases[] = {
      {"no kept pool", [&] { std::filesystem::remove(kept); }, "no lang.orig"},
      {"a line missing",
       [&] {
         StringList lines = LoadStringList(kept);
         lines.pop_back();
         SaveStringList(kept, lines);
       },
       "lang.orig has 4 lines where the pool has 5"},
      {"a line added",
       [&] {
         StringList lines = LoadStringList(kept);
         lines.push_back("Options");
         SaveStringList(kept, lines);
       },
       "lang.orig has 6 lines where the pool has 5"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    WriteDump(a, kVariantsA);
    WriteDump(c, kVariantsC);
    Split({a, c});
    row.spoil();
    session.Outcome = {};
    Merge();
    EXPECT_EQ(ReadFile(a), DumpBytes({"Options", "Two\nlines", "Quit"}));
    EXPECT_EQ(ReadFile(c), DumpBytes({"Options", "Two\nlines", "Start", "Error [0xFF]\nhere"}));
    EXPECT_EQ(session.Outcome.Tally.put_back, 2);
    Merge();  // the same pool again in the same run
    EXPECT_EQ(session.Outcome.PoolsWithoutKeptPool,
              (StringList{pool_path + " (" + row.problem + ")"}));
    EXPECT_EQ(MergedWithoutKeptPoolLine(session.Outcome),
              "Note: 1 string pool has no usable copy of the pool as split (an extraction by an "
              "earlier version keeps none), so every block of its texts takes the text as the "
              "pool holds it, letter case and line breaks included: " +
                  pool_path + " (" + row.problem + ").");
  }
}

#ifndef _WIN32
// A disk that fills while the new dumps are written leaves every dump as it was, and no
// temporary file behind.
TEST_F(TextSplitMergeTest, FullDiskLeavesEveryDumpAsItWas) {
  WriteDump(a, {"short"});
  WriteDump(c, {"also short"});
  Split({a, c});
  SaveStringList(pool_path, {"A", std::string(20000, 'C')});
  const std::string a_bytes = ReadFile(a), c_bytes = ReadFile(c);
  {
    FileSizeLimit limit(8192);
    QUORRIN_REQUIRE_FILE_SIZE_LIMIT(limit);
    EXPECT_THROW(Merge(), Error);
  }
  EXPECT_EQ(ReadFile(a), a_bytes);
  EXPECT_EQ(ReadFile(c), c_bytes);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "game"))
    ++files;
  EXPECT_EQ(files, 3);  // lang.rsc, a.txt, c.txt
}
#endif

}  // namespace
}  // namespace quorrin::test
