/*
 * Tests for pulling quoted strings out of scripts: each test writes a script below game/, runs
 * ExtractScript on the session, and checks the dump below TargetDir (numbered blocks, read back
 * with ReadDump), the listing with extension .dmp (one string per CR LF line), the result log
 * line, and the status results and progress. The fixture's session and status live through a whole
 * test, so a test that loops over cases clears them between cases. The last test checks the scan
 * helpers FindScriptLineEnd and ScannedPart on their own.
 */
#include <gtest/gtest.h>

#include "common/Errors.h"
#include "handlers/FormatRegistry.h"
#include "handlers/ScriptScan.h"
#include "support/FileSizeLimit.h"
#include "support/TextHandlerTestSupport.h"

namespace quorrin::test {
namespace {

using namespace std::string_literals;

// One script, the strings its dump must hold in order, and how many "text brackets not closed!"
// results the scan reports.
struct ScanCase {
  const char* name;
  std::string script;
  std::vector<std::string> strings;
  int errors;
};

class ScriptExtractTest : public TextHandlerTest {
 protected:
  // Writes the script below game/ and extracts it; the returned source path is the one that
  // results lines begin with.
  std::string Extract(const std::string& script, const std::string& name = "scene.txt") {
    const std::string source = dir / ("game/" + name);
    WriteFile(source, script);
    ExtractScript(session, source);
    return source;
  }
};

TEST_F(ScriptExtractTest, FindsTheStringsOfEveryCase) {
  // The cases set the scan's rules: after a #, the next quote opens a string and the next quote on
  // the same CR LF line closes it; lone CR or LF do not end a line; a last line without CR LF and
  // everything after a NUL are not scanned.
  const ScanCase cases[] = {
      {"two strings on a line", "#\"a\" #\"b\"\r\n", {"a", "b"}, 0},
      {"second string without its own #", "#\"a\" \"b\"\r\n", {"a"}, 0},
      {"speaker between # and quote", "\"x\" #Bob: \"hi\"\r\n", {"hi"}, 0},
      {"empty string", "#\"\"\r\n", {""}, 0},
      {"# inside a string", "#\"a#b\" \"c\"\r\n", {"a#b"}, 0},
      {"# inside a passage not extracted", "\"x#y\" z\"w\"\r\n", {" z"}, 0},
      {"unclosed quote", "#\"a\" #\"b\r\n#\"c\"\r\n", {"a", "c"}, 1},
      {"a quote on the next line does not close", "#\"abc\r\n\"\r\n", {}, 1},
      {"# without a quote", "#abc\r\n#\"d\"\r\n", {"d"}, 0},
      {"last line without CR LF", "#\"a\"\r\n#\"b\"", {"a"}, 0},
      {"NUL ends the scan", "#\"a\"\r\n#\"b\0\"\r\n#\"c\"\r\n"s, {"a"}, 0},
      {"lone LF inside a line", "#\n\"a\nb\"\r\n", {"a\nb"}, 0},
      {"lone CR inside a line", "#\"a\rb\"\r\r\n", {"a\rb"}, 0},
      {"several lines", "x\r\n#\"1\"\r\n\r\n#y\"2\"z#\"3\"\r\n", {"1", "2", "3"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Results and the log pile up across the cases' runs unless cleared.
    status.results.clear();
    session.Outcome.ResultLog.clear();
    const std::string source = Extract(c.script);
    const std::string dump = PathBelow(session.Inputs.TargetDir, "scene.txt");
    // Each script gives one log line, the dump's path, even when it has no strings.
    ASSERT_EQ(session.Outcome.ResultLog, StringList{dump});
    EXPECT_EQ(ReadDump(dump), c.strings);
    // The listing holds the same strings, one line each (only those without line breaks are
    // compared line by line).
    const std::string listing = ReadFile(PathBelow(session.Inputs.TargetDir, "scene.dmp"));
    // A string holding CR or LF would spread over several listing lines, so only single plain
    // strings are compared exactly.
    if (c.strings.size() == 1 && c.strings[0].find_first_of("\r\n") == std::string::npos) {
      EXPECT_EQ(listing, c.strings[0] + "\r\n");
    }
    // One results line per unclosed quote, each naming the source.
    EXPECT_EQ(status.results,
              std::vector<std::string>(c.errors, source + ": text brackets not closed!"));
    // A case without strings writes no dump, so a dump left by an earlier case would otherwise be
    // read as its own.
    std::filesystem::remove(dump);
  }
}

TEST_F(ScriptExtractTest, WritesDumpListingAndLogLine) {
  const std::string source = Extract("#\"Hello\"\r\n#Ann \"Good day\" #\"Bye\"\r\n");
  const std::string dump = PathBelow(session.Inputs.TargetDir, "scene.txt");
  EXPECT_EQ(session.Outcome.ResultLog, StringList{dump});
  // Heads are [0x...] with eight hex digits, numbered from 0; a CR LF follows each head and each
  // text.
  EXPECT_EQ(ReadFile(dump),
            "[0x00000000]\r\nHello\r\n[0x00000001]\r\nGood day\r\n[0x00000002]\r\nBye\r\n");
  EXPECT_EQ(ReadFile(PathBelow(session.Inputs.TargetDir, "scene.dmp")),
            "Hello\r\nGood day\r\nBye\r\n");
  EXPECT_EQ(status.messages.back(), "Processing scene.txt...");
  EXPECT_EQ(status.progress, 100);
}

// An empty script leaves a dump already there untouched and progress at 0, yet still writes an
// empty listing and logs the dump.
TEST_F(ScriptExtractTest, EmptyScriptKeepsAnExistingDumpAndWritesAnEmptyListing) {
  const std::string dump = PathBelow(session.Inputs.TargetDir, "scene.txt");
  WriteFile(dump, "old dump");
  Extract("");
  EXPECT_EQ(ReadFile(dump), "old dump");
  EXPECT_EQ(ReadFile(PathBelow(session.Inputs.TargetDir, "scene.dmp")), "");
  EXPECT_EQ(session.Outcome.ResultLog, StringList{dump});
  EXPECT_EQ(status.progress, 0);
}

// Unlike an empty script, a script with no strings creates no dump but reaches 100.
TEST_F(ScriptExtractTest, ScriptWithoutStringsReachesFullProgress) {
  Extract("no strings\r\nhere\r\n");
  EXPECT_FALSE(std::filesystem::exists(PathBelow(session.Inputs.TargetDir, "scene.txt")));
  EXPECT_EQ(ReadFile(PathBelow(session.Inputs.TargetDir, "scene.dmp")), "");
  EXPECT_EQ(status.progress, 100);
}

// The listing's name swaps the extension for .dmp, or appends .dmp when there is none.
TEST_F(ScriptExtractTest, NameWithoutExtensionGetsListingExtensionAppended) {
  Extract("#\"a\"\r\n", "intro");
  EXPECT_EQ(ReadFile(PathBelow(session.Inputs.TargetDir, "intro.dmp")), "a\r\n");
}

// A script named *.dmp has a dump that already bears the listing's name: the listing must not
// replace the dump the translator edits.
TEST_F(ScriptExtractTest, ListingNeverReplacesADumpNamedLikeIt) {
  Extract("#\"a\" #\"b\"\r\n", "names.dmp");
  const std::string dump = PathBelow(session.Inputs.TargetDir, "names.dmp");
  EXPECT_EQ(session.Outcome.ResultLog, StringList{dump});
  EXPECT_EQ(ReadDump(dump), (std::vector<std::string>{"a", "b"}));
  // The listing moves to names.dmp.dmp because the dump holds names.dmp.
  EXPECT_EQ(ReadFile(dump + ".dmp"), "a\r\nb\r\n");
}

// Scripts intro.dmp and intro.txt in one run: the listing of the second must not replace the
// dump of the first.
TEST_F(ScriptExtractTest, ListingNeverReplacesTheDumpOfAnotherScript) {
  Extract("#\"first\"\r\n", "intro.dmp");
  Extract("#\"second\"\r\n", "intro.txt");
  EXPECT_EQ(ReadDump(PathBelow(session.Inputs.TargetDir, "intro.dmp")),
            std::vector<std::string>{"first"});
  EXPECT_EQ(ReadDump(PathBelow(session.Inputs.TargetDir, "intro.txt")),
            std::vector<std::string>{"second"});
  // intro.dmp is taken by the first script's dump, so the second listing becomes intro.txt.dmp.
  EXPECT_EQ(ReadFile(PathBelow(session.Inputs.TargetDir, "intro.txt.dmp")), "second\r\n");
}

TEST_F(ScriptExtractTest, ScannedScriptKeepsItsPlaceBelowTheTarget) {
  session.Inputs.ListFromScan = true;
  // With ListFromScan, the script's path below ScanRoot is kept below TargetDir.
  session.Inputs.ScanRoot = dir / "game";
  Extract("#\"a\"\r\n", "sub/deep/scene.txt");
  EXPECT_EQ(session.Outcome.ResultLog,
            StringList{PathBelow(session.Inputs.TargetDir, "sub/deep/scene.txt")});
  EXPECT_EQ(ReadDump(PathBelow(session.Inputs.TargetDir, "sub/deep/scene.txt")),
            std::vector<std::string>{"a"});
  EXPECT_EQ(ReadFile(PathBelow(session.Inputs.TargetDir, "sub/deep/scene.dmp")), "a\r\n");
}

TEST_F(ScriptExtractTest, RefusesToWriteTheDumpOverItsOwnScript) {
  // The script sits in out/, the target directory, so its dump path is its own path; extraction
  // must throw and keep the bytes.
  const std::string source = dir / "out/scene.txt";
  WriteFile(source, "#\"keep me\"\r\n");
  EXPECT_THROW(ExtractScript(session, source), Error);
  EXPECT_EQ(ReadFile(source), "#\"keep me\"\r\n");
}

TEST_F(ScriptExtractTest, MissingScriptFailsWithTheFileError) {
  try {
    ExtractScript(session, dir / "game/none.txt");
    FAIL() << "no error";
  } catch (const Error& error) {
    // The text is CannotOpenFile for the path, followed by the system's reason.
    EXPECT_TRUE(test::IsFailureText(error.what(), CannotOpenFile(dir / "game/none.txt"),
                                    std::errc::no_such_file_or_directory))
        << error.what();
  }
}

TEST_F(ScriptExtractTest, LargeScriptGivesTheDumpOfTheTextObject) {
  std::string script;
  std::vector<std::string> strings;
  for (int i = 0; i < 20000; ++i) {
    // Every seventh string holds " [0x1]", which looks like a block head; the dump must equal what
    // WriteDump writes for the same strings.
    strings.push_back("line " + std::to_string(i) + (i % 7 == 0 ? " [0x1]" : ""));
    script += "#S: \"" + strings.back() + "\"\r\n";
  }
  Extract(script);
  const std::string expected = dir / "expected.txt";
  WriteDump(expected, strings);
  EXPECT_EQ(ReadFile(PathBelow(session.Inputs.TargetDir, "scene.txt")), ReadFile(expected));
}

#ifndef _WIN32
TEST_F(ScriptExtractTest, FullDiskFailsWithTheDumpsWriteError) {
  std::string script;
  for (int i = 0; i < 5000; ++i) script += "#\"string number " + std::to_string(i) + "\"\r\n";
  const std::string source = dir / "game/scene.txt";
  WriteFile(source, script);
  const std::string dump = PathBelow(session.Inputs.TargetDir, "scene.txt");
  std::string message = "no error";
  {
    // The limit is half the script's size, so the dump write fails; it holds only within this
    // block.
    FileSizeLimit limit(script.size() / 2);
    QUORRIN_REQUIRE_FILE_SIZE_LIMIT(limit);
    try {
      ExtractScript(session, source);
    } catch (const Error& error) {
      message = error.what();
    }
  }
  EXPECT_TRUE(test::IsFailureText(message, StreamWriteError(dump), std::errc::file_too_large))
      << message;
  // No listing exists, so the listing is written only after the dump succeeds.
  EXPECT_FALSE(std::filesystem::exists(PathBelow(session.Inputs.TargetDir, "scene.dmp")));
}
#endif

TEST(ScriptScanTest, LineEndSearchStopsAtTheEndOfTheData) {
  // FindScriptLineEnd gives the index of the CR of a CR LF, 4 for "x\r\ny\r\n" from 3, or
  // kNoLineEnd when no LF follows; ScannedPart stops at the first NUL.
  const std::string data = "ab\rc\r";  // a CR as the very last byte has no LF after it
  EXPECT_EQ(FindScriptLineEnd(data, 0), kNoLineEnd);
  EXPECT_EQ(FindScriptLineEnd("x\r\ny\r\n", 3), 4u);
  EXPECT_EQ(FindScriptLineEnd("", 0), kNoLineEnd);
  EXPECT_EQ(ScannedPart("ab\0cd"s), "ab");
}

}  // namespace
}  // namespace quorrin::test
