// The tool bar's undo button: asks first, names the target directory, and puts back the game
// files of the last insertion run.
#include <gtest/gtest.h>

#include <QDateTime>

#include "FakeFormDialogs.h"
#include "RunWait.h"
#include "TMainForm.h"
#include "UndoRecordsDialog.h"
#include "common/PathText.h"
#include "jobs/UndoKeep.h"
#include "jobs/UndoStore.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

// Each test starts from a fresh temporary folder holding a pack at game/data.wga with one entry,
// a.txt containing "AAAA". It keeps the pack's first bytes in original and uses out as the run
// folder. The window's dialogs are the fakes in dialogs.
class UndoButtonTest : public ::testing::Test {
 protected:
  UndoButtonTest() {
    pack = dir / "game/data.wga";
    // original holds the pack before any run, so each undo can be checked against these exact
    // bytes.
    original = BuildPack({{{{"a.txt", "AAAA"}}}});
    WriteFile(pack, original);
    target = dir / "out";
  }

  // Extracts the pack, edits its entry and puts it back, all from the window.
  void ExtractEditInsert() {
    // The fake file dialog hands back the pack when BAddLogClick asks. The first Process extracts
    // it into target, which the fake folder chooser returns.
    dialogs.WillSelect({pack}, 1);
    form.BAddLogClick();
    dialogs.directory = target;
    ProcessAndWait(form);
    // The edited text is as long as the original, so the insertion run only has to put different
    // bytes into the same entry.
    WriteFile(target + "/data/TXT/0000_a.txt", "aaaa");
    // The list is emptied and the extraction's result.log is added in its place, so the second
    // Process inserts into the pack instead of extracting again.
    form.BClearAllClick();
    dialogs.WillSelect({target + "/result.log"}, 5);
    form.BAddLogClick();
    ProcessAndWait(form);
    // If the insertion left the pack unchanged, no later undo could show anything, so the test
    // stops here.
    ASSERT_NE(ReadFile(pack), original);
    // The boxes from both runs are dropped, so later checks such as a size of 1 count only the
    // boxes shown after this point.
    dialogs.boxes.clear();
  }

  // Puts a back into the pack from the window, after an extraction by ExtractEditInsert.
  void InsertAgain(const std::string& a) {
    // The list still holds result.log, so each call is one more insertion run. Together with
    // ExtractEditInsert, two calls leave three undo records.
    WriteFile(target + "/data/TXT/0000_a.txt", a);
    ProcessAndWait(form);
    dialogs.boxes.clear();
  }

  FakeFormDialogs dialogs;
  TempDir dir;
  std::string pack;
  std::string original;
  std::string target;
  // form is declared last, so it is built after dialogs, whose address it holds, and destroyed
  // before dialogs.
  app::TMainForm form{&dialogs};
};

// On the tool bar, action 5 is Process and action 6 is Undo, so Undo sits right after Process.
TEST_F(UndoButtonTest, SitsAfterProcessWithATooltip) {
  ASSERT_NE(form.BUndo, nullptr);
  EXPECT_EQ(form.BUndo->toolTip(), "Undo last insertion (Ctrl+Alt+Z)");
  EXPECT_TRUE(form.BUndo->isEnabled());
  const auto actions = form.ToolBar1->actions();
  ASSERT_GE(actions.size(), 8);
  EXPECT_EQ(form.ToolBar1->widgetForAction(actions[6]), form.BUndo);
  EXPECT_EQ(form.ToolBar1->widgetForAction(actions[5]), form.BProcess);
  EXPECT_FALSE(form.BUndo->icon().isNull());
}

TEST_F(UndoButtonTest, UndoesTheLastInsertionOnceConfirmed) {
  ExtractEditInsert();
  const std::string inserted = ReadFile(pack);

  // With confirm false, the fake question is answered "no". The undo must stop after asking and
  // must not write.
  dialogs.confirm = false;
  UndoAndWait(form);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_NE(dialogs.questions[0].find(target), std::string::npos);  // names the directory
  // A rfind at position 0 checks a prefix. Each recorded dialog text is its title, a '|', and then
  // its message.
  EXPECT_EQ(dialogs.questions[0].rfind("Undo last insertion|", 0), 0u);
  EXPECT_EQ(ReadFile(pack), inserted);  // "no" changes nothing

  dialogs.confirm = true;
  UndoAndWait(form);
  EXPECT_EQ(ReadFile(pack), original);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].find("1 game file restored."), std::string::npos);
  EXPECT_TRUE(form.Results->toPlainText().contains("Undid the last insertion run into"));

  // confirm is still true, but the one record was used by the undo before, so the box reports that
  // nothing is left.
  UndoAndWait(form);  // nothing left
  EXPECT_EQ(dialogs.boxes.back(), "Undo|Nothing to undo in " + target + ".");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(UndoButtonTest, IsOffWhileTheFolderHoldsNoRecordAndItsQuestionNamesTheRun) {
  // With no run and no folder chosen yet, the button stays on because a click asks for a folder.
  EXPECT_TRUE(form.BUndo->isEnabled()) << "no folder chosen yet: it asks for one";
  dialogs.WillSelect({pack}, 1);
  form.BAddLogClick();
  dialogs.directory = target;
  // An extraction alone writes no undo record into target. The button turns off and its tool tip
  // gives the reason on a second line.
  ProcessAndWait(form);
  EXPECT_FALSE(form.BUndo->isEnabled());
  EXPECT_EQ(
      form.BUndo->toolTip().toStdString(),
      "Undo last insertion (Ctrl+Alt+Z)\nNothing to undo: " + target + " holds no undo record.");

  WriteFile(target + "/data/TXT/0000_a.txt", "aaaa");
  form.BClearAllClick();
  dialogs.WillSelect({target + "/result.log"}, 5);
  form.BAddLogClick();
  ProcessAndWait(form);
  EXPECT_TRUE(form.BUndo->isEnabled());
  EXPECT_EQ(form.BUndo->toolTip(), "Undo last insertion (Ctrl+Alt+Z)");

  const std::vector<UndoRecordInfo> records = DescribeUndoRecords(target);
  ASSERT_EQ(records.size(), 1u);
  // The question shows the record's time only to the minute, so the expected text formats when the
  // same way.
  const std::string when =
      QDateTime::fromSecsSinceEpoch(records[0].when).toString("yyyy-MM-dd HH:mm").toStdString();
  dialogs.confirm = false;
  UndoAndWait(form);
  EXPECT_EQ(dialogs.questions,
            std::vector<std::string>{"Undo last insertion|Undo the insertion run of " + when +
                                     "? It changed 1 game file: " + FileNamePart(pack) +
                                     "; undo puts back what it held before. The record is kept "
                                     "in " +
                                     target + "."});
  dialogs.confirm = true;
  UndoAndWait(form);
  EXPECT_EQ(ReadFile(pack), original);
  EXPECT_FALSE(form.BUndo->isEnabled()) << "its one record is used up";
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(UndoButtonTest, WithoutARunItAsksForTheTargetDirectory) {
  dialogs.confirm = true;
  // A nullopt folder means the chooser was cancelled. The chooser is opened once, and no question
  // follows.
  dialogs.directory = std::nullopt;  // cancelled: no question, nothing done
  UndoAndWait(form);
  EXPECT_EQ(dialogs.chooser_starts.size(), 1u);
  EXPECT_TRUE(dialogs.questions.empty());

  dialogs.directory = dir / "elsewhere";
  UndoAndWait(form);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  // A folder with no record is still confirmed first. Only after the "yes" does the box say there
  // is nothing to undo.
  EXPECT_NE(dialogs.questions[0].find(dir / "elsewhere"), std::string::npos);
  EXPECT_EQ(dialogs.boxes.back(), "Undo|Nothing to undo in " + (dir / "elsewhere") + ".");
}

// The size beside Undo is the one of the folder the last run wrote into, and keeps its width
// whatever it says, so that the buttons after it stay where they are.
TEST_F(UndoButtonTest, TheRecordsSizeFollowsTheLastTargetInAFixedWidth) {
  // The window must be shown so that the widths and positions it lays out are real.
  form.show();
  const int width = form.BUndoRecords->width();
  const int check_x = form.BCheck->x();
  ExtractEditInsert();
  EXPECT_NE(form.BUndoRecords->text(), "Undo: none");
  EXPECT_EQ(form.BUndoRecords->width(), width);
  EXPECT_EQ(form.BCheck->x(), check_x);

  form.BClearAllClick();
  dialogs.WillSelect({pack}, 1);
  form.BAddLogClick();
  dialogs.directory = dir / "again";
  QString shown_with_box;
  // The hook runs while the run's information box is open, and it records what the size label says
  // at that moment.
  dialogs.on_information = [&] { shown_with_box = form.BUndoRecords->text(); };
  ProcessAndWait(form);
  // The run extracted into again, a folder with no records. The label follows that last target,
  // not the earlier out.
  EXPECT_EQ(form.BUndoRecords->text(), "Undo: none") << "the records of " << (dir / "again");
  EXPECT_EQ(shown_with_box, "Undo: none") << "already while the run's box is open";
  EXPECT_FALSE(form.BUndo->isEnabled());
  EXPECT_EQ(form.BUndoRecords->width(), width);
  EXPECT_EQ(form.BCheck->x(), check_x);
}

TEST_F(UndoButtonTest, BesideUndoTheRecordsSizeOpensTheirDialogWhichFoldsOldOnes) {
  const auto actions = form.ToolBar1->actions();
  ASSERT_GE(actions.size(), 8);
  EXPECT_EQ(form.ToolBar1->widgetForAction(actions[7]), form.BUndoRecords);
  // Before any run the label names the dialog instead of a size.
  EXPECT_EQ(form.BUndoRecords->text(), "Undo records…");

  ExtractEditInsert();
  InsertAgain("bbbb");
  const std::string after_second = ReadFile(pack);
  InsertAgain("cccc");
  const std::string inserted = ReadFile(pack);
  // One record per insertion: the first run and the two InsertAgain calls give three.
  ASSERT_EQ(UndoRecordDirs(target).size(), 3u);
  const std::int64_t size = UndoRecordsSize(target);
  EXPECT_EQ(form.BUndoRecords->text().toStdString(), "Undo: " + app::UndoSizeText(size));

  // A nullopt answer means the dialog was closed without choosing a count. The dialog is still
  // shown once, and no record is touched.
  dialogs.keep_answer = std::nullopt;  // closed: nothing happens
  form.BUndoRecordsClick();
  ASSERT_EQ(dialogs.undo_record_lists.size(), 1u);
  EXPECT_EQ(dialogs.undo_record_lists[0].target, target);
  ASSERT_EQ(dialogs.undo_record_lists[0].records.size(), 3u);
  // The list comes newest first, so the third record, 000003, heads it.
  EXPECT_EQ(dialogs.undo_record_lists[0].records[0].number, "000003");
  EXPECT_EQ(UndoRecordDirs(target).size(), 3u);

  dialogs.keep_answer = 1;
  form.BUndoRecordsClick();
  EXPECT_EQ(ReadFile(pack), inserted);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].find("Folded records 000001 to 000002 into record 000002"),
            std::string::npos)
      << dialogs.boxes[0];
  EXPECT_TRUE(form.Results->toPlainText().contains("no game file was changed"));
  const std::vector<UndoRecordInfo> records = DescribeUndoRecords(target);
  ASSERT_EQ(records.size(), 2u);
  // After the fold, the second record listed is the folded one, and it stands for two runs.
  EXPECT_EQ(records[1].runs, 2);
  EXPECT_EQ(form.BUndoRecords->text().toStdString(),
            "Undo: " + app::UndoSizeText(UndoRecordsSize(target)));

  dialogs.confirm = true;
  // The first undo takes back the third run. The second undo uses the folded record, which undoes
  // runs 1 and 2 together and brings back the original bytes.
  UndoAndWait(form);
  EXPECT_EQ(ReadFile(pack), after_second);
  UndoAndWait(form);
  EXPECT_EQ(ReadFile(pack), original);
  EXPECT_NE(dialogs.boxes.back().find("Undid the last 2 insertion runs (folded into one record)"),
            std::string::npos)
      << dialogs.boxes.back();
  EXPECT_EQ(form.BUndoRecords->text(), "Undo: none");
  EXPECT_TRUE(dialogs.errors.empty());
}

// The dialog receives three records of 2048 bytes each, so its total reads 6144 bytes. Its keep
// spinner can go up to the record count, 3, and starts at 2, which keeps all but the oldest.
TEST(UndoRecordsDialogTest, ListsTheRecordsAndKeepsAllButTheOldestAtFirst) {
  UndoRecordInfo complete;
  complete.number = "000004";
  complete.game_files = {"/game/data.wga", "/game/talk.txt"};
  complete.bytes = 2048;
  UndoRecordInfo damaged = complete;
  damaged.number = "000003";
  damaged.state = UndoRecordInfo::State::Damaged;
  damaged.damage = "entry 2 fails its checksum";
  UndoRecordInfo folded = complete;
  folded.number = "000002";
  folded.runs = 2;
  app::TUndoRecordsDialog dialog("/work/out", {complete, damaged, folded});
  ASSERT_EQ(dialog.Records->topLevelItemCount(), 3);
  EXPECT_EQ(dialog.Records->topLevelItem(0)->text(0), "000004");
  EXPECT_EQ(dialog.Records->topLevelItem(0)->text(2), "data.wga, talk.txt");
  EXPECT_EQ(dialog.Records->topLevelItem(0)->text(3), "2048");
  EXPECT_EQ(dialog.Records->topLevelItem(1)->text(4), "damaged (entry 2 fails its checksum)");
  EXPECT_EQ(dialog.Records->topLevelItem(2)->text(4), "complete, 2 runs folded");
  EXPECT_TRUE(dialog.Total->text().contains("6144 bytes"));
  EXPECT_EQ(dialog.KeepCount->maximum(), 3);
  EXPECT_EQ(dialog.Keep(), 2u);
}

// 10239 bytes stays in bytes and 10240 (10 × 1024) becomes 10.0 KiB, so KiB starts at 10 KiB. 1536
// × 1024 is 1.5 MiB, and 5 << 30 is 5.0 GiB.
TEST(UndoSizeTextTest, BytesThenBinaryUnits) {
  const struct {
    std::int64_t bytes;
    const char* text;
  } cases[] = {{0, "0 bytes"},
               {10239, "10239 bytes"},
               {10240, "10.0 KiB"},
               {1536 * 1024, "1.5 MiB"},
               {std::int64_t{5} << 30, "5.0 GiB"}};
  for (const auto& c : cases) EXPECT_EQ(app::UndoSizeText(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace quorrin::test
