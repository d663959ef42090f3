/*
 * Tests RunInsertion, which replays a result log. A "#Format:" line chooses how to write back, a
 * "#Source:" line names the game file, and the lines after it name edited files or NULL, which are
 * put back entry by entry. The tests follow the progress bar line by line and check the exact
 * reading rules of the keyword lines and that relative paths are taken below the target. Sections
 * whose game file or dump is missing are left out with a result line. Failures end the run and
 * name the log's line, leaving no target stream open.
 */
#include "jobs/InsertionRun.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/Errors.h"
#include "handlers/FormatRegistry.h"
#include "session/JobSession.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::BuildPack;
using test::ReadFile;
using test::WriteFile;

// Each test gets an empty target folder, out; Log always writes out/result.log, so each call
// replaces the previous log.
class InsertionRunTest : public ::testing::Test {
 protected:
  InsertionRunTest() {
    session.Inputs.TargetDir = temp / "out";
    fs::create_directories(session.Inputs.TargetDir);
  }

  // A pack of one entry "x.tga" holding four bytes "oooo".
  std::string Pack(const std::string& rel) {
    const std::string path = temp / rel;
    WriteFile(path, BuildPack({{{{"x.tga", "oooo"}}}}));
    return path;
  }
  // The pack's single entry fills its last four bytes; an edited file shorter than the entry comes
  // back padded with p, so "rr" reads "rrpp".
  static std::string Data(const std::string& pack) {
    const std::string bytes = ReadFile(pack);
    return bytes.substr(bytes.size() - 4);
  }
  std::string Log(const StringList& lines) {
    const std::string path = temp / "out/result.log";
    SaveStringList(path, lines);
    return path;
  }
  std::string Edited(const std::string& rel, const std::string& bytes) {
    const std::string path = temp / rel;
    WriteFile(path, bytes);
    return path;
  }

  test::TempDir temp;
  test::FakeStatus status;
  JobSession session{status};
};

TEST_F(InsertionRunTest, ReplaysTheEightLineExample) {
  const std::string data = temp / "game/data.wga";
  WriteFile(data, BuildPack({{{{"gfx\\title.tga", "TTTT"}, {"e", ""}, {"intro.txt", "IIII"}}}}));
  const std::string more = Pack("game/more.wga");
  const std::string title = Edited("out/data/TGA/0000_title.tga", "tt");
  const std::string intro = Edited("out/data/TXT/0001_intro.txt", "iiii");
  const std::string logo = Edited("out/more/TGA/0000_logo.tga", "LLL");
  const StringList lines = {"#Format: WGA", "#Source: " + data, title, "NULL", intro,
                            "#Format: WGA", "#Source: " + more, logo};

  // The log has eight lines: a data.wga section of three body lines, whose NULL leaves the empty
  // entry e as it was, and a more.wga section of one.
  RunInsertion(session, Log(lines));

  // Lines 0 and 1 are read, InsertPack(2) returns 5, lines 5 and 6 are read, InsertPack(7)
  // returns 8: the bar shows i x 100 / 7 for exactly those lines.
  EXPECT_EQ(status.totals, (std::vector<int>{0, 0, 14, 71, 85}));
  // InsertLog keeps every line, with only the "#Format: " and "#Source: " keywords taken off.
  EXPECT_EQ(session.InsertLog, (StringList{"WGA", data, title, "NULL", intro, "WGA", more, logo}));
  const std::string data_after = ReadFile(data);
  // TTTT became tt padded to ttpp, the empty entry stayed empty, and IIII became iiii.
  EXPECT_EQ(data_after.substr(data_after.size() - 8), "ttppiiii");
  EXPECT_EQ(Data(more), "LLLp");
  EXPECT_TRUE(status.results.empty());
  // After the run the stream is closed, while InsertTarget still names the last section's game
  // file.
  EXPECT_FALSE(session.TargetStream.IsOpen());
  EXPECT_EQ(session.InsertTarget, more);
  EXPECT_EQ(status.messages.front(), "Processing result.log...");
  EXPECT_NE(std::find(status.messages.begin(), status.messages.end(), "Processing more.wga..."),
            status.messages.end());
  EXPECT_EQ(status.progress, 100);  // the pack sets 100; the run adds one and stays there
}

// Relative paths in a log, the game file's and the edited files', lie below the target
// whatever the current directory is.
TEST_F(InsertionRunTest, RelativeLinesAreTakenBelowTheTarget) {
  const std::string data = Pack("out/game/data.wga");
  Edited("out/data/TGA/0000_x.tga", "rr");
  // Both game/data.wga and the edited file resolve below out, the target.
  RunInsertion(session, Log({"#Format: WGA", "#Source: game/data.wga", "data/TGA/0000_x.tga"}));
  EXPECT_TRUE(status.results.empty());
  EXPECT_EQ(Data(data), "rrpp");
}

// The format takes the first word after the keyword, whatever blanks come before it. The source is
// the whole rest of the line after exactly one separating character, so a second blank or a
// trailing one names another file. The keyword must open the line.
TEST_F(InsertionRunTest, KeywordLinesFollowTheReadingRules) {
  const std::string pack = Pack("game/data.wga");
  const std::string blank_pack = Pack("game/My Games/data.wga");
  const std::string edited = Edited("out/x.tga", "NEW!");
  struct Case {
    const char* what;
    std::string format_line;
    std::string source_line;
    bool inserted;
  };
  const Case cases[] = {
      {"plain", "#Format: WGA", "#Source: " + pack, true},
      {"any separating character", "#Format:\tWGA", "#Source:\t" + pack, true},
      {"the value's first word", "#Format:  WGA and more", "#Source: " + pack, true},
      {"a path with blanks", "#Format: WGA", "#Source: " + blank_pack, true},
      {"leading blanks", "  #Format: WGA", "#Source: " + pack, false},
      {"byte-order mark", "\xEF\xBB\xBF#Format: WGA", "#Source: " + pack, false},
      {"lower case name", "#Format: wga", "#Source: " + pack, false},
      {"no name", "#Format:", "#Source: " + pack, false},
      {"unknown name", "#Format: XYZ", "#Source: " + pack, false},
      {"keyword not first", "x #Format: WGA", "#Source: " + pack, false},
      {"two separating characters in the source", "#Format: WGA", "#Source:  " + pack, false},
      {"trailing blank in the source", "#Format: WGA", "#Source: " + pack + " ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
#ifdef _WIN32
    // Windows drops the blanks at the end of a file name: "data.wga " opens data.wga itself.
    if (c.source_line.back() == ' ') continue;
#endif
    // The path with a blank has its own pack, so each case checks the file that its line names.
    const std::string target =
        c.source_line.find("My Games") != std::string::npos ? blank_pack : pack;
    // Each case rewrites the pack, so an earlier case's insertion cannot make a later one look
    // inserted.
    WriteFile(target, BuildPack({{{{"x.tga", "oooo"}}}}));
    RunInsertion(session, Log({c.format_line, c.source_line, edited}));
    EXPECT_EQ(Data(target), c.inserted ? "NEW!" : "oooo");
  }
}

TEST_F(InsertionRunTest, SectionsOfDifferentFormatsInOneLog) {
  const std::string first = Pack("game/first.wga");
  const std::string second = Pack("game/second.wga");
  const std::string edited = Edited("out/x.tga", "NEW!");
  // A script whose dump was extracted and then edited back to the original text, and one
  // whose dump was deleted.
  const std::string script = Edited("game/scene.txt", "#\"a\"\r\n");
  // Extracting the script makes its dump; because the script is changed afterwards, only replaying
  // that dump can bring back the text a.
  ExtractScript(session, script);
  const std::string dump = session.Outcome.ResultLog.back();
  WriteFile(script, "#\"changed\"\r\n");
  const std::string lost_script = Edited("game/lost.txt", "#\"kept\"\r\n");
  // No file is written at this path, so the lost script's dump is missing.
  const std::string lost_dump = temp / "out/lost.txt";

  const std::string log =
      Log({"#Target " + first, "#Format: WGA", "#Source: " + first, edited, "#Format: TXT",
           "#Source: " + script, dump, "#Source: " + lost_script, lost_dump, "#Format: WGA",
           "#Source: " + second, edited});
  // The log opens with a "#Target " line and switches format from WGA to TXT and back; its TXT
  // section holds two sources.
  RunInsertion(session, log);

  EXPECT_EQ(session.InsertLog.front(), first);  // the reserved keyword is taken off, no more
  EXPECT_EQ(Data(first), "NEW!");
  EXPECT_EQ(ReadFile(script), "#\"a\"\r\n");
  EXPECT_EQ(ReadFile(lost_script), "#\"kept\"\r\n");
  EXPECT_EQ(Data(second), "NEW!");
  // The script whose dump is gone is left out, and said so.
  EXPECT_EQ(status.results,
            StringList{lost_script + ": left unchanged: its dump " + lost_dump + " is missing"});
  EXPECT_EQ(session.Outcome.Tally.left_out, 1);
}

// With no format line, no inserter is chosen, so the section is reported as naming no known format
// and nothing is written.
TEST_F(InsertionRunTest, SourceBeforeAnyFormatLineIsNotInserted) {
  const std::string pack = Pack("game/data.wga");
  const std::string edited = Edited("out/x.tga", "NEW!");
  const std::string log = Log({"#Source: " + pack, edited});
  RunInsertion(session, log);
  EXPECT_EQ(Data(pack), "oooo");
  EXPECT_EQ(session.InsertKind, kNoInserter);
  EXPECT_EQ(status.results, StringList{log + ": the section of " + pack +
                                       " names no known format; nothing was put back into it."});
}

// A section whose game file is gone puts nothing back, and the run says so.
TEST_F(InsertionRunTest, ADeletedSourceIsLeftOutAndTheOthersGoBack) {
  const std::string gone = temp / "game/gone.wga";
  const std::string pack = Pack("game/data.wga");
  const std::string edited = Edited("out/x.tga", "NEW!");
  const std::string log =
      Log({"#Format: WGA", "#Source: " + gone, edited, "#Format: WGA", "#Source: " + pack, edited});
  RunInsertion(session, log);
  EXPECT_EQ(Data(pack), "NEW!");
  EXPECT_EQ(status.results,
            StringList{log + ": " + gone + " is missing; nothing of its section was put back."});
  EXPECT_EQ(session.Outcome.Tally.left_out, 1);
  // The missing game file is reported, not created.
  EXPECT_FALSE(fs::exists(gone));
}

TEST_F(InsertionRunTest, AContainerThatCannotBeOpenedForWritingEndsTheRun) {
  // A directory exists but cannot be opened as a file; so is a read-only file, for a user
  // without the rights to override that.
  const std::string folder = temp / "game/folder.wga";
  fs::create_directories(folder);
  const std::string read_only = Pack("game/read-only.wga");
  fs::permissions(read_only, fs::perms::owner_read);
  std::vector<std::pair<std::string, std::errc>> containers = {{folder, std::errc::is_a_directory}};
  // If the read-only file can still be opened for writing, as it can for a user who may override
  // permissions, only the folder case is tried.
  if (FILE* probe = std::fopen(read_only.c_str(), "r+b")) {
    std::fclose(probe);
  } else {
    containers.emplace_back(read_only, std::errc::permission_denied);
  }
  for (const auto& [container, reason] : containers) {
    // An unknown format fails in the same way, so the game file is opened before its format
    // matters.
    for (const std::string format : {"WGA", "XYZ"}) {
      SCOPED_TRACE(container + " " + format);
      const std::string log = Log({"#Format: " + format, "#Source: " + container, "NULL"});
      try {
        RunInsertion(session, log);
        ADD_FAILURE() << "no error";
      } catch (const Error& e) {
        const std::string message = e.what();
        const std::string replaying = " (replaying " + log + ", line 2).";
        ASSERT_TRUE(message.ends_with(replaying)) << message;
        // With that suffix removed and its full stop put back, the message must be the open
        // failure for the container, with the expected reason.
        EXPECT_TRUE(test::IsFailureText(message.substr(0, message.size() - replaying.size()) + ".",
                                        CannotOpenFile(container), reason))
            << message;
      }
      EXPECT_FALSE(session.TargetStream.IsOpen());
    }
  }
}

TEST_F(InsertionRunTest, ABodyLineMissingFromTheLogEndsTheRunBeforeWriting) {
  const std::string pack = Pack("game/data.wga");
  const std::string before = ReadFile(pack);
  // A section with no body line throws and leaves the pack's bytes as they were.
  EXPECT_THROW(RunInsertion(session, Log({"#Format: WGA", "#Source: " + pack})), Error);
  EXPECT_EQ(ReadFile(pack), before);
  EXPECT_FALSE(session.TargetStream.IsOpen());
}

TEST_F(InsertionRunTest, TotalBarByLogLength) {
  struct Case {
    StringList lines;
    std::vector<int> totals;
  };
  // Every log holds a section; its container is missing, so no line does more than move the bar.
  const Case cases[] = {
      {{"#Source: none"}, {0, 100}},
      {{"#Source: none", "two"}, {0, 0, 100}},
      {{"#Source: none", "b", "c", "d"}, {0, 0, 33, 66, 100}},
  };
  for (const auto& c : cases) {
    status.totals.clear();
    status.messages.clear();
    RunInsertion(session, Log(c.lines));
    EXPECT_EQ(status.totals, c.totals);
    EXPECT_EQ(status.total_max, 100);
    EXPECT_EQ(status.messages.size(), c.lines.size() + 1);
  }
}

TEST_F(InsertionRunTest, ProgressGrowsByOnePerLineUpToOneHundred) {
  // 150 lines give 150 progress reports, yet the progress stops at 100.
  StringList lines(150, "ordinary");
  lines.front() = "#Source: none";
  status.progress = 0;
  RunInsertion(session, Log(lines));
  EXPECT_EQ(status.progress, 100);
  EXPECT_EQ(status.progress_reports, 150);
}

TEST_F(InsertionRunTest, AMissingLogCannotBeOpened) {
  const std::string log = temp / "none.log";
  try {
    RunInsertion(session, log);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_TRUE(
        test::IsFailureText(e.what(), CannotOpenFile(log), std::errc::no_such_file_or_directory))
        << e.what();
  }
}

// Files that hold no section are not replayed at all: a pack, a script, an empty file.
TEST_F(InsertionRunTest, AFileWithoutASourceLineIsNotAResultLog) {
  // The files are an empty one, a script, a pack's opening bytes, and a log whose only source
  // keyword is indented and misspelt.
  const std::vector<std::string> contents = {
      "", "say #\"one\"\r\n", std::string("\x10\0\0\0WGA", 7), "#Format: WGA\r\n  #Sourc: x\r\n"};
  for (const std::string& bytes : contents) {
    const std::string log = temp / "not.log";
    test::WriteFile(log, bytes);
    status.messages.clear();
    try {
      RunInsertion(session, log);
      ADD_FAILURE() << "replayed " << bytes;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), log + " is not a result log");
    }
    // The file is refused before any status message is shown.
    EXPECT_TRUE(status.messages.empty());
  }
}

// FirstWord skips any leading white space, form feed and vertical tab included, and stops at the
// next white space.
TEST(FirstWordTest, SkipsBlanksAndStopsAtTheNext) {
  EXPECT_EQ(FirstWord(""), "");
  EXPECT_EQ(FirstWord(" \t "), "");
  EXPECT_EQ(FirstWord("  #Format: WGA"), "#Format:");
  EXPECT_EQ(FirstWord("WGA"), "WGA");
  EXPECT_EQ(FirstWord("\fa\vb"), "a");
}

}  // namespace
}  // namespace quorrin
