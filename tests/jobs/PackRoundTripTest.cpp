// Extraction and reinsertion through the processing run, as the front ends drive them.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Errors.h"
#include "jobs/ProcessingRun.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::BuildPack;
using test::ReadFile;
using test::WriteFile;

class PackRoundTripTest : public ::testing::Test {
 protected:
  PackRoundTripTest() {
    data = temp / "game/data.wga";
    more = temp / "game/more.wga";
    WriteFile(data, BuildPack({{{{"title.tga", "TITLE"}, {"e", ""}, {"intro.txt", "INTRO"}}}}));
    WriteFile(more, BuildPack({{}, {{{"logo.tga", "LOGO"}}}}));
    session.Inputs.TargetDir = temp / "out";
  }

  void Run(TJobKind kind, const StringList& items) {
    // A front end clears its results before a run: the run only adds to them.
    status.results.clear();
    session.Inputs.JobKind = kind;
    session.Inputs.JobList = items;
    ProcessRun(session);
  }

  std::string Out(const std::string& rel) { return temp / ("out/" + rel); }

  test::TempDir temp;
  std::string data;
  std::string more;
  test::FakeStatus status;
  JobSession session{status};
};

TEST_F(PackRoundTripTest, ExtractsEditsAndPutsBack) {
  Run(jkDataPack, {data, more});
  const StringList log = {"#Format: WGA",
                          "#Source: " + data,
                          Out("data/TGA/0000_title.tga"),
                          "NULL",
                          Out("data/TXT/0001_intro.txt"),
                          "#Format: WGA",
                          "#Source: " + more,
                          Out("more/TGA/0000_logo.tga")};
  EXPECT_EQ(LoadStringList(Out("result.log")), log);
  EXPECT_EQ(status.results, StringList{"Total 14 bytes extracted."});

  WriteFile(Out("data/TXT/0001_intro.txt"), "intro");
  WriteFile(Out("more/TGA/0000_logo.tga"), "LOGO!");
  const std::string data_before = ReadFile(data);
  Run(jkLog, {Out("result.log")});

  EXPECT_EQ(LoadStringList(Out("result.log")), log);  // replaying never writes a log
  std::string expected = data_before;
  expected.replace(expected.size() - 5, 5, "intro");
  EXPECT_EQ(ReadFile(data), expected);
  // The results end with the undo record and what the run did, and so does the completion box.
  EXPECT_EQ(session.Outcome.Tally.left_out, 1);
  const std::string summary = InsertionSummary(session.Outcome.Tally);
  ASSERT_EQ(status.results.size(), 3u);
  EXPECT_EQ(status.results[0], Out("more/TGA/0000_logo.tga") + " greater by 1 bytes.");
  EXPECT_EQ(status.results[1].rfind("Undo record: ", 0), 0u);  // the run can be undone
  EXPECT_EQ(status.results[2], summary);
  EXPECT_EQ(CompletionText(session.Outcome), "Operation complete!\n" + summary);
}

TEST_F(PackRoundTripTest, AProjectListReplaysEachLogInOrder) {
  Run(jkDataPack, {data});
  fs::rename(Out("result.log"), Out("first.log"));
  Run(jkDataPack, {more});
  fs::rename(Out("result.log"), Out("second.log"));
  WriteFile(Out("data/TGA/0000_title.tga"), "title");
  WriteFile(Out("more/TGA/0000_logo.tga"), "logo");

  // The project list's lines became the job list.
  Run(jkProjectList, {Out("first.log"), Out("second.log")});

  const std::string data_after = ReadFile(data);
  EXPECT_EQ(data_after.substr(data_after.size() - 10, 5), "title");
  const std::string more_after = ReadFile(more);
  EXPECT_EQ(more_after.substr(more_after.size() - 4), "logo");
  EXPECT_FALSE(fs::exists(Out("result.log")));
}

// The packs extracted before the damaged one can still go back: their sections are logged.
TEST_F(PackRoundTripTest, ADamagedPackEndsTheRunWithALogOfThePacksBeforeIt) {
  WriteFile(more, test::U32(1000) + "short");
  EXPECT_THROW(Run(jkDataPack, {data, more}), Error);
  EXPECT_EQ(LoadStringList(Out("result.log")),
            (StringList{"#Format: WGA", "#Source: " + data, Out("data/TGA/0000_title.tga"), "NULL",
                        Out("data/TXT/0001_intro.txt")}));
  EXPECT_FALSE(fs::exists(Out("more")));
  EXPECT_TRUE(fs::exists(Out("data/TGA/0000_title.tga")));
}

}  // namespace
}  // namespace quorrin
