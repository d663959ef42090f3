// What the window says when a run ends: the reset after an error, the summary of what was
// written and where, and the way to the target folder.
#include <gtest/gtest.h>

#include "FakeFormDialogs.h"
#include "ReplaceQuestion.h"
#include "RunWait.h"
#include "TMainForm.h"
#include "common/Errors.h"
#include "jobs/ProcessingRun.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

using app::TMainForm;

class RunFeedbackTest : public ::testing::Test {
 protected:
  std::string Pack(const std::string& name, const std::string& data) {
    WriteFile(dir / name, BuildPack({{{{"a.tga", data}}}}));
    return dir / name;
  }

  FakeFormDialogs dialogs;
  TempDir dir;
};

TEST_F(RunFeedbackTest, ErrorResetsTheStatusAndJoinsTheResults) {
  const std::string a = Pack("a.wga", "1"), b = Pack("b.wga", "2");
  // The real job runs, then each item fails with a stream read error after it has set the controls
  // as it would in the middle of its work.
  TMainForm form(&dialogs, [](JobSession& session, TJobKind kind, const std::string& path) {
    DispatchJob(session, kind, path);
    // The failing item leaves the controls as a handler would in the middle of its work.
    session.StartFile("Processing " + path);
    session.Status.SetProgress(40);
    session.Status.SetTotal(50);
    throw Error(std::string(kStreamReadError) + ": " + path);
  });
  dialogs.WillSelect({a, b}, 1);
  form.BAddLogClick();
  dialogs.directory = dir / "out";
  ProcessAndWait(form);

  // Only one error, and it names a: the run ends at its first failing pack.
  ASSERT_EQ(dialogs.errors.size(), 1u);
  const std::string error = dialogs.errors[0];
  EXPECT_EQ(error.rfind(std::string(kStreamReadError) + ": " + a, 0), 0u) << error;
  // The caption returns to the job list's, and the file, progress and total controls are cleared.
  EXPECT_EQ(form.CurrentMessage->text(), "2 data packs") << "the list's caption again";
  EXPECT_EQ(form.Extracted->text(), "");
  EXPECT_EQ(form.Progress->value(), 0);
  EXPECT_EQ(form.Total->value(), 0);
  EXPECT_FALSE(form.Stop->isEnabled());
  // The pane holds exactly the error's text, so it can be saved.
  EXPECT_EQ(form.Results->toPlainText().toStdString(), error);

  ASSERT_TRUE(form.SaveLog->isEnabled());
  dialogs.save_res = dir / "results.txt";
  form.SaveLogClick();
  // The saved results end each line with "\r\n".
  EXPECT_EQ(ReadFile(dir / "results.txt"), error + "\r\n");
  EXPECT_TRUE(dialogs.completion_boxes.empty());
  // A failed run offers no completion box and no target folder to open.
  EXPECT_FALSE(form.OpenTarget->isEnabled());
}

TEST_F(RunFeedbackTest, ErrorInACheckJoinsTheResultsToo) {
  TMainForm form(&dialogs);
  // missing.log is never written, so the check fails when it opens it.
  dialogs.WillSelect({dir / "missing.log"}, 5);
  form.BAddLogClick();
  CheckAndWait(form);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find("Cannot open file"), std::string::npos) << dialogs.errors[0];
  EXPECT_EQ(form.Results->toPlainText().toStdString(), dialogs.errors[0]);
  EXPECT_TRUE(form.SaveLog->isEnabled());
  EXPECT_EQ(form.CurrentMessage->text(), "1 result log");
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(RunFeedbackTest, ExtractionSummaryNamesTheFilesAndTheTargetAndOffersToOpenIt) {
  struct Case {
    const char* name;
    bool open_in_box;
    std::vector<std::string> opened;
  };
  const std::string target = dir / "out";
  const Case cases[] = {
      {"OK", false, {}},
      {"Open target folder", true, {target}},
  };
  // The second case finds the first case's result.log in out, and this answer says yes to
  // extracting again.
  dialogs.confirm = true;  // the second case extracts into the first one's folder again
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.opened_folders.clear();
    dialogs.completion_boxes.clear();
    TMainForm form(&dialogs);
    EXPECT_FALSE(form.OpenTarget->isEnabled()) << "no target before a run";
    // Two packs of 4 and 2 bytes make the "2 files (6 bytes)" of the summary.
    dialogs.WillSelect({Pack("a.wga", "1234"), Pack("b.wga", "56")}, 1);
    form.BAddLogClick();
    dialogs.directory = target;
    // The fake completion box answers with "Open target folder" when this is true.
    dialogs.open_target = c.open_in_box;
    ProcessAndWait(form);

    const std::string summary = "2 files (6 bytes) extracted into " + target + ", listed in " +
                                target + "/result.log; 0 left out.";
    EXPECT_EQ(dialogs.completion_boxes,
              (std::vector<std::string>{"Extraction finished|Operation complete!\n" + summary}));
    EXPECT_EQ(form.Results->toPlainText().split('\n').last().toStdString(), summary);
    EXPECT_EQ(dialogs.opened_folders, c.opened);

    ASSERT_TRUE(form.OpenTarget->isEnabled());
    form.OpenTarget->trigger();
    // After the run the OpenTarget action opens the same folder, whatever the box was answered.
    EXPECT_EQ(dialogs.opened_folders.back(), target) << "the action opens it later too";
  }
}

// Extracting again into a working tree writes over the translator's edits: the window asks.
TEST_F(RunFeedbackTest, ExtractingAgainIntoAWorkingTreeAsksFirst) {
  // "there": the folder holds an extraction already.
  for (const ReplaceCase& c : kReplaceCases) {
    SCOPED_TRACE(c.name);
    // Each case extracts into a folder named after it, so no case finds another's files.
    const std::string target = dir / c.name;
    const std::string edited = target + "/a/TGA/0000_a.tga";
    if (c.there) {
      // A result.log in the folder is what marks it as holding an extraction already.
      WriteFile(target + "/result.log", "#Format: WGA\r\n");
      WriteFile(edited, "edited");
    }
    dialogs.questions.clear();
    dialogs.boxes.clear();
    dialogs.confirm = c.answer;
    TMainForm form(&dialogs);
    dialogs.WillSelect({Pack("a.wga", "1234")}, 1);
    form.BAddLogClick();
    dialogs.directory = target;
    ProcessAndWait(form);
    if (c.there) {
      EXPECT_EQ(dialogs.questions,
                std::vector<std::string>{"Extraction|" + target +
                                         " already holds an extraction (result.log). Extracting "
                                         "again writes over its files, and edits made in them "
                                         "are lost. Extract anyway?"});
    } else {
      EXPECT_TRUE(dialogs.questions.empty());
    }
    // A refused extraction leaves the edited entry alone and shows no box.
    EXPECT_EQ(ReadFile(edited), c.replaced ? "1234" : "edited");
    EXPECT_EQ(dialogs.boxes.size(), c.replaced ? 1u : 0u);
    EXPECT_FALSE(form.Running());
    // Saying no still ends the run and gives the window back.
    EXPECT_TRUE(form.BProcess->isEnabled()) << "the window is given back";
  }
}

TEST_F(RunFeedbackTest, CancelledChooserOffersNoTarget) {
  TMainForm form(&dialogs);
  dialogs.WillSelect({Pack("a.wga", "1")}, 1);
  form.BAddLogClick();
  // The directory chooser is cancelled: the box carries no summary, and there is no target to
  // open.
  dialogs.directory = std::nullopt;
  ProcessAndWait(form);
  EXPECT_EQ(dialogs.boxes, (std::vector<std::string>{"Extraction finished|Operation complete!"}));
  EXPECT_TRUE(dialogs.completion_boxes.empty());
  EXPECT_FALSE(form.OpenTarget->isEnabled());
}

TEST_F(RunFeedbackTest, InsertionSummarySaysTheGameFilesChangedInPlace) {
  const std::string pack = Pack("a.wga", "AAAA");
  TMainForm form(&dialogs);
  dialogs.WillSelect({pack}, 1);
  form.BAddLogClick();
  const std::string target = dir / "out";
  dialogs.directory = target;
  ProcessAndWait(form);
  // Four bytes in place of four, so the entry fits its place and is put back.
  WriteFile(target + "/a/TGA/0000_a.tga", "BBBB");
  dialogs.confirm = true;
  dialogs.WillSelect({target + "/result.log"}, 5);
  form.BAddLogClick();
  // Cleared after the extraction, so only the insertion's completion boxes are counted.
  dialogs.completion_boxes.clear();
  ProcessAndWait(form);

  EXPECT_EQ(ReadFile(pack), BuildPack({{{{"a.tga", "BBBB"}}}}));
  const std::string where =
      "The game files named by the logs were changed in place; the record to undo this run is "
      "kept in " +
      target + ".";
  EXPECT_EQ(dialogs.boxes.back(),
            "Put back|Operation complete!\n1 file put back, 0 left "
            "out, 0 unchanged.\n" +
                where);
  // An insertion writes into the game's own files, so it offers no folder to open.
  EXPECT_TRUE(dialogs.completion_boxes.empty()) << "the game's folder is not a target to open";
  EXPECT_EQ(form.Results->toPlainText().split('\n').last().toStdString(), where);
}

// A script with no string has no dump to put back: the summary counts it unchanged, not left
// out, so the translator does not look for a fault that is not there.
TEST_F(RunFeedbackTest, InsertionSummaryCountsAScriptWithoutStringsUnchanged) {
  // talk.txt holds one quoted string; settings.txt holds none and so gets no dump to put back.
  WriteFile(dir / "game/talk.txt", "#\"Hello\"\r\n");
  WriteFile(dir / "game/settings.txt", "volume = 3\r\n");
  TMainForm form(&dialogs);
  dialogs.WillSelect({dir / "game/talk.txt", dir / "game/settings.txt"}, 2);
  form.BAddLogClick();
  const std::string target = dir / "out";
  dialogs.directory = target;
  ProcessAndWait(form);
  // The dump gives the string's id in brackets and the new text on the next line.
  WriteFile(target + "/talk.txt", "[0x00000000]\r\nHallo\r\n");
  dialogs.confirm = true;
  dialogs.WillSelect({target + "/result.log"}, 5);
  form.BAddLogClick();
  ProcessAndWait(form);

  EXPECT_EQ(ReadFile(dir / "game/talk.txt"), "#\"Hallo\"\r\n");
  // talk.txt is put back, and settings.txt is counted as unchanged, not as left out.
  EXPECT_EQ(dialogs.boxes.back().rfind("Put back|Operation complete!\n1 file put back, 0 "
                                       "left out, 1 unchanged.\n",
                                       0),
            0u)
      << dialogs.boxes.back();
  EXPECT_FALSE(form.Results->toPlainText().contains("missing"))
      << form.Results->toPlainText().toStdString();
}

}  // namespace
}  // namespace quorrin::test
