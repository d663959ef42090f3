// The results pane is the program's account of its runs: it can be read, selected, copied and
// saved, but not edited.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "FakeFormDialogs.h"
#include "RunWait.h"
#include "TMainForm.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

using app::TMainForm;

// Each test builds its own form, so all the forms share one set of fake dialogs and one temporary
// folder.
class ResultsPaneTest : public ::testing::Test {
 protected:
  FakeFormDialogs dialogs;
  TempDir dir;
};

TEST_F(ResultsPaneTest, TypingAndUndoKeysLeaveThePaneAsTheProgramWroteIt) {
  TMainForm form(&dialogs);
  form.show();
  form.Status().AddResult("Total 100 bytes extracted.");
  form.Results->setFocus();
  // Typing, Ctrl+Z, select all, Delete and Backspace must all leave the text the program wrote.
  QTest::keyClicks(form.Results, "typed");
  QTest::keyClick(form.Results, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(form.Results, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form.Results, Qt::Key_Delete);
  QTest::keyClick(form.Results, Qt::Key_Backspace);
  EXPECT_TRUE(form.Results->isReadOnly());
  EXPECT_EQ(form.Results->toPlainText().toStdString(), "Total 100 bytes extracted.");
}

TEST_F(ResultsPaneTest, TheKeyboardSelectsAndCopiesThePane) {
  TMainForm form(&dialogs);
  form.show();
  form.Status().AddResult("first line");
  form.Status().AddResult("second line");
  // Emptied first so that text left from an earlier test cannot make the check pass.
  QApplication::clipboard()->clear();
  form.Results->setFocus();
  QTest::keyClick(form.Results, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form.Results, Qt::Key_C, Qt::ControlModifier);
  // The copied text joins the pane's lines with "\n".
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "first line\nsecond line");
}

TEST_F(ResultsPaneTest, SaveResultsIsOnWheneverThePaneHoldsText) {
  WriteFile(dir / "a.wga", BuildPack({{{{"a.tga", "1"}}}}));
  // The path the fake save dialog answers with.
  dialogs.save_res = dir / "results.txt";
  // The pack extracted from the window into a folder of its own.
  auto extract = [&](TMainForm& form, const char* folder) {
    dialogs.WillSelect({dir / "a.wga"}, 1);
    form.BAddLogClick();
    dialogs.directory = dir / folder;
    ProcessAndWait(form);
  };
  struct Case {
    const char* name;
    std::function<void(TMainForm&)> act;
    bool enabled;
  };
  const Case cases[] = {
      {"a new window", [](TMainForm&) {}, false},
      {"a line in the pane", [](TMainForm& form) { form.Status().AddResult("line"); }, true},
      {"the pane cleared",
       [](TMainForm& form) {
         form.Status().AddResult("line");
         form.Status().ClearResults();
       },
       false},
      {"after a save",
       [](TMainForm& form) {
         form.Status().AddResult("line");
         // Saving leaves the text in the pane, so the action stays on.
         form.SaveLogClick();
       },
       true},
      {"after a plain extraction, its summary in the pane",
       [&](TMainForm& form) { extract(form, "out"); }, true},
      {"after the same extraction and a save",
       [&](TMainForm& form) {
         // A folder other than out: an earlier case left a result.log there, and extracting into
         // it again would first ask before writing over it.
         extract(form, "out2");
         form.SaveLogClick();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMainForm form(&dialogs);
    c.act(form);
    EXPECT_EQ(form.SaveLog->isEnabled(), c.enabled);
    EXPECT_EQ(!form.Results->toPlainText().isEmpty(), c.enabled);
  }
}

}  // namespace
}  // namespace quorrin::test
