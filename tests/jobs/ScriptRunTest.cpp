// Scripts and text splits through the processing run and the insertion run, as the front
// ends drive them.
#include <gtest/gtest.h>

#include "jobs/ProcessingRun.h"
#include "support/TextHandlerTestSupport.h"

namespace quorrin::test {
namespace {

// Drives the TextHandlerTest session through ProcessRun with its default dispatch, the way a front
// end calls it.
class ScriptRunTest : public TextHandlerTest {
 protected:
  void Run(TJobKind kind, const StringList& items) {
    session.Inputs.JobKind = kind;
    session.Inputs.JobList = items;
    ProcessRun(session);
  }

  std::string Out(const std::string& name) {
    return test::PathBelow(session.Inputs.TargetDir, name);
  }
};

// Each script gives one dump named after its own file in the target directory, even two.txt from
// the sub folder, and replay rewrites the quoted strings in place while keeping the line ends.
TEST_F(ScriptRunTest, TwoScriptsExtractEditAndPutBack) {
  const std::string one = dir / "game/one.txt", two = dir / "game/sub/two.txt";
  WriteFile(one, "#\"Hello\" #\"World\"\r\n");
  WriteFile(two, "set x\r\n#Ann \"Bye\"\r\n");
  Run(jkScript, {one, two});
  EXPECT_EQ(LoadStringList(Out("result.log")),
            (StringList{"#Format: TXT", "#Source: " + one, Out("one.txt"), "#Format: TXT",
                        "#Source: " + two, Out("two.txt")}));

  WriteDump(Out("one.txt"), {"Hallo", "Welt"});
  std::filesystem::remove(Out("two.txt"));  // a deleted dump leaves its script alone
  Run(jkLog, {Out("result.log")});
  EXPECT_EQ(ReadFile(one), "#\"Hallo\" #\"Welt\"\r\n");
  EXPECT_EQ(ReadFile(two), "set x\r\n#Ann \"Bye\"\r\n");
  // Only one.txt still had a dump, so only one script counts as put back.
  EXPECT_EQ(session.Outcome.Tally.put_back, 1);
  EXPECT_EQ(CompletionText(session.Outcome),
            "Operation complete!\n" + InsertionSummary(session.Outcome.Tally));
}

// Extraction merges "Quit" and "QUIT" into a single line of lang.txt, so the one edited line goes
// back to both parts, and the escaped \n turns into a real line break in b.
TEST_F(ScriptRunTest, TextSplitExtractsEditsAndMergesBack) {
  const std::string a = dir / "game/a.txt", b = dir / "game/b.txt";
  const std::string split = dir / "game/lang.rsc";
  WriteDump(a, {"Start", "Quit"});
  WriteDump(b, {"QUIT", "Options"});
  WriteFile(split, JoinStringListText({a, b}));
  Run(jkTextSplit, {split});
  EXPECT_EQ(LoadStringList(Out("result.log")),
            (StringList{"#Format: RSC", "#Source: " + split, Out("lang.idb"), Out("lang.txt")}));
  EXPECT_EQ(LoadStringList(Out("lang.txt")), (StringList{"Start", "Quit", "Options"}));

  SaveStringList(Out("lang.txt"), {"Los", "Ende", "Optionen\\nund mehr"});
  Run(jkLog, {Out("result.log")});
  EXPECT_EQ(ReadDump(a), (std::vector<std::string>{"Los", "Ende"}));
  EXPECT_EQ(ReadDump(b), (std::vector<std::string>{"Ende", "Optionen\nund mehr"}));
}

}  // namespace
}  // namespace quorrin::test
