// The tool bar's undo button: asks first, names the target directory, and puts back the game
// files of the last insertion run.
#include <gtest/gtest.h>

#include "FakeFormDialogs.h"
#include "TMainForm.h"
#include "jobs/UndoStore.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

class UndoButtonTest : public ::testing::Test {
 protected:
  UndoButtonTest() {
    pack = dir / "game/data.wga";
    original = BuildPack({{{{"a.txt", "AAAA"}}}});
    WriteFile(pack, original);
    target = dir / "out";
  }

  // Extracts the pack, edits its entry and puts it back, all from the window.
  void ExtractEditInsert() {
    dialogs.WillSelect({pack}, 1);
    form.BAddLogClick();
    dialogs.directory = target;
    form.BProcessClick();
    WriteFile(target + "/data/TXT/0000_a.txt", "aaaa");
    form.BClearAllClick();
    dialogs.WillSelect({target + "/result.log"}, 5);
    form.BAddLogClick();
    form.BProcessClick();
    ASSERT_NE(ReadFile(pack), original);
    dialogs.boxes.clear();
  }

  FakeFormDialogs dialogs;
  TempDir dir;
  std::string pack;
  std::string original;
  std::string target;
  app::TMainForm form{&dialogs};
};

TEST_F(UndoButtonTest, SitsAfterExitWithATooltip) {
  ASSERT_NE(form.BUndo, nullptr);
  EXPECT_EQ(form.BUndo->toolTip(), "Undo last insertion (Ctrl+Alt+Z)");
  EXPECT_TRUE(form.BUndo->isEnabled());
  const auto actions = form.ToolBar1->actions();
  ASSERT_GE(actions.size(), 8);
  EXPECT_EQ(form.ToolBar1->widgetForAction(actions[7]), form.BUndo);
  EXPECT_EQ(form.ToolBar1->widgetForAction(actions[6]), form.BExit);
  EXPECT_FALSE(form.BUndo->icon().isNull());
}

TEST_F(UndoButtonTest, UndoesTheLastInsertionOnceConfirmed) {
  ExtractEditInsert();
  const std::string inserted = ReadFile(pack);

  dialogs.confirm = false;
  form.BUndoClick();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_NE(dialogs.questions[0].find(target), std::string::npos);  // names the directory
  EXPECT_EQ(dialogs.questions[0].rfind("Undo last insertion|", 0), 0u);
  EXPECT_EQ(ReadFile(pack), inserted);  // "no" changes nothing

  dialogs.confirm = true;
  form.BUndoClick();
  EXPECT_EQ(ReadFile(pack), original);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].find("1 game files restored"), std::string::npos);
  EXPECT_TRUE(form.Results->toPlainText().contains("Undid the last insertion run into"));

  form.BUndoClick();  // nothing left
  EXPECT_EQ(dialogs.boxes.back(), "Process status:|Nothing to undo in " + target + ".");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(UndoButtonTest, WithoutARunItAsksForTheTargetDirectory) {
  dialogs.confirm = true;
  dialogs.directory = std::nullopt;  // cancelled: no question, nothing done
  form.BUndoClick();
  EXPECT_EQ(dialogs.chooser_starts.size(), 1u);
  EXPECT_TRUE(dialogs.questions.empty());

  dialogs.directory = dir / "elsewhere";
  form.BUndoClick();
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_NE(dialogs.questions[0].find(dir / "elsewhere"), std::string::npos);
  EXPECT_EQ(dialogs.boxes.back(),
            "Process status:|Nothing to undo in " + (dir / "elsewhere") + ".");
}

}  // namespace
}  // namespace quorrin::test
