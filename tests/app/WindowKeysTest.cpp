// The keyboard in the main window: every button names its key in its tool tip, the keys work
// wherever the focus is, and Tab leaves the results pane.
#include <gtest/gtest.h>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "FakeFormDialogs.h"
#include "RunWait.h"
#include "TMainForm.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

using app::TMainForm;

class WindowKeysTest : public ::testing::Test {
 protected:
  // A shown, active window whose list holds two packs, so that every button is enabled.
  std::unique_ptr<TMainForm> ReadyForm(JobDispatch dispatch = DispatchJob) {
    // The dispatch is passed through, so a test can wrap the job handlers, as StopAfter does, and
    // act in the middle of a run.
    auto form = std::make_unique<TMainForm>(&dialogs, std::move(dispatch));
    for (const char* name : {"a.wga", "b.wga"})
      WriteFile(dir / name, BuildPack({{{{"a.tga", "1"}}}}));
    // Two packs in the list turn on the buttons that need entries, such as Process, Check and the
    // remove button.
    dialogs.WillSelect({dir / "a.wga", dir / "b.wga"}, 1);
    form->BAddLogClick();
    form->show();
    form->activateWindow();
    // Key events reach the window's shortcuts only once it is active, so the fixture waits for
    // that and reports a failure if it never happens.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return form;
  }

  FakeFormDialogs dialogs;
  TempDir dir;
};

TEST_F(WindowKeysTest, EveryButtonNamesItsKeyInItsToolTip) {
  TMainForm form(&dialogs);
  const std::pair<QAbstractButton*, const char*> cases[] = {
      {form.BAddLog, "Add files (Ctrl+O)"},
      {form.ProcessDir, "Process Directory (Ctrl+D)"},
      {form.BSaveList, "Save list (Ctrl+S)"},
      {form.BRemLog, "Remove the selected entries (Del)"},
      {form.BClearAll, "Clear all (Ctrl+Shift+Del)"},
      {form.BProcess, "Process (F5)"},
      {form.BExit, "Exit (Ctrl+Q)"},
      {form.BUndo, "Undo last insertion (Ctrl+Alt+Z)"},
      {form.BCheck, "Check what putting the files back would do, without writing (F6)"},
      {form.BGrow,
       "Grow packs: an edited file larger than its entry goes to the end of the pack (Ctrl+G)"},
      {form.BExportPo, "Export for translation…: the logs' texts to a PO catalogue (Ctrl+E)"},
      {form.BImportPo,
       "Import translations…: a translated PO catalogue into the logs' texts (Ctrl+I)"},
      {form.BBrowse,
       "Browse pack…: see inside a data pack and extract only what you choose (Ctrl+B)"},
      {form.BMakePatch,
       "Make patch…: what the logs' insertion runs changed, as a patch for players (Ctrl+M)"},
      {form.BApplyPatch, "Apply patch…: a translation patch to a copy of the game (Ctrl+P)"},
      {form.SaveLog, "Save results (Ctrl+Shift+S)"},
      {form.Stop, "Stop after the current item (Esc)"},
  };
  // Every tool tip ends with its key in parentheses. WindowSizeTest reads the key back from that
  // form.
  for (const auto& [button, tip] : cases) EXPECT_EQ(button->toolTip().toStdString(), tip);
}

TEST_F(WindowKeysTest, KeysClickTheirButtonsWhereverTheFocusIs) {
  struct Case {
    const char* button;
    QKeySequence key;
  };
  const Case cases[] = {
      {"BAddLog", QKeySequence("Ctrl+O")},    {"ProcessDir", QKeySequence("Ctrl+D")},
      {"BSaveList", QKeySequence("Ctrl+S")},  {"BClearAll", QKeySequence("Ctrl+Shift+Del")},
      {"BProcess", QKeySequence("F5")},       {"BExit", QKeySequence("Ctrl+Q")},
      {"BUndo", QKeySequence("Ctrl+Alt+Z")},  {"BCheck", QKeySequence("F6")},
      {"BGrow", QKeySequence("Ctrl+G")},      {"BExportPo", QKeySequence("Ctrl+E")},
      {"BImportPo", QKeySequence("Ctrl+I")},  {"BBrowse", QKeySequence("Ctrl+B")},
      {"BMakePatch", QKeySequence("Ctrl+M")}, {"BApplyPatch", QKeySequence("Ctrl+P")},
  };
  // Each key is tried twice, once with the focus in the read-only results pane and once in the job
  // list.
  for (const bool in_results : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.key.toString().toStdString() +
                   (in_results ? " in the results" : " in the list"));
      // Each case builds a new window, so what one key did, such as clearing the list or exiting,
      // cannot change the next case.
      const auto form = ReadyForm();
      QWidget* focus = in_results ? static_cast<QWidget*>(form->Results) : form->LogList;
      focus->setFocus();
      auto* button = form->findChild<QAbstractButton*>(c.button);
      ASSERT_NE(button, nullptr);
      // The spy counts clicked signals. Exactly one proves the key reached the button once and no
      // other way triggered it.
      QSignalSpy clicked(button, &QAbstractButton::clicked);
      QTest::keySequence(focus, c.key);
      EXPECT_EQ(clicked.count(), 1);
    }
  }
}

TEST_F(WindowKeysTest, KeyOfADisabledButtonDoesNothing) {
  // With no packs added, Process is disabled. F5 must not click it, and no folder chooser may
  // open.
  TMainForm form(&dialogs);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QSignalSpy clicked(form.BProcess, &QAbstractButton::clicked);
  QTest::keyClick(form.Results, Qt::Key_F5);
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_TRUE(dialogs.chooser_starts.empty());
}

TEST_F(WindowKeysTest, DeleteRemovesEntriesOnlyFromTheJobList) {
  const auto form = ReadyForm();
  form->LogList->selectAll();
  form->Results->setPlainText("x");
  form->Results->setFocus();
  form->Results->moveCursor(QTextCursor::Start);
  // The cursor sits at the start of the results pane, so Delete would remove the "x" if that pane
  // took the key.
  QTest::keyClick(form->Results, Qt::Key_Delete);
  EXPECT_EQ(form->Results->toPlainText(), "x") << "the results pane is read-only";
  EXPECT_EQ(form->Session().Inputs.JobList.size(), 2u);
  form->LogList->setFocus();
  QTest::keyClick(form->LogList, Qt::Key_Delete);
  // Both entries were selected by selectAll, so Delete in the list removes both.
  EXPECT_TRUE(form->Session().Inputs.JobList.empty());
}

TEST_F(WindowKeysTest, EscapeStopsOnlyWhileARunCanBeStopped) {
  const auto form = ReadyForm();
  form->Results->setFocus();
  QTest::keyClick(form->Results, Qt::Key_Escape);
  EXPECT_FALSE(form->Status().StopRequested()) << "no run, nothing to stop";
  // Turning the stop control on stands in for a running job. Escape then requests the stop and
  // turns the control off again.
  form->Status().SetStopEnabled(true);
  QTest::keyClick(form->Results, Qt::Key_Escape);
  EXPECT_TRUE(form->Status().StopRequested());
  EXPECT_FALSE(form->Stop->isEnabled());
}

TEST_F(WindowKeysTest, EscapeDuringARunStopsItAfterTheCurrentItem) {
  // The key comes while the run goes on, after the first pack.
  const std::unique_ptr<TMainForm> form =
      ReadyForm(StopAfter(dir / "a.wga", [&] { QTest::keyClick(form->Results, Qt::Key_Escape); }));
  dialogs.directory = dir / "out";
  ProcessAndWait(*form);
  EXPECT_TRUE(form->Results->toPlainText().contains("Stopped by user."));
  // The first pack was extracted into out/a, while b's folder was never made.
  EXPECT_TRUE(std::filesystem::exists(dir / "out/a"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out/b"));
}

TEST_F(WindowKeysTest, TabLeavesTheResultsPane) {
  const auto form = ReadyForm();
  form->Results->setPlainText("line");
  form->Results->setFocus();
  // Tab moves the focus on instead of putting a tab into the text, which stays "line".
  QTest::keyClick(form->Results, Qt::Key_Tab);
  EXPECT_EQ(form->Results->toPlainText(), "line");
  EXPECT_NE(QApplication::focusWidget(), form->Results);
}

}  // namespace
}  // namespace quorrin::test
