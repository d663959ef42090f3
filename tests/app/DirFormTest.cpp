/*
 * Tests the directory form and the filter-text helpers it rests on. A filter text is a run of
 * "description|mask" pairs, and the tests check four things against it: the descriptions, the mask
 * at each position, Qt's name-filter form of it, and the settings of the open and save file
 * dialogs. kFilterCases feeds both the parser test and the form test, so the form's type list must
 * show exactly what the parser gives. Form tests set SelectLogFilter before show(), because
 * showing rebuilds the type list from it. The last test checks that the directory chooser takes a
 * missing directory only after ConfirmCreate agrees.
 */
#include <gtest/gtest.h>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "DirectoryChooser.h"
#include "FakeFormDialogs.h"
#include "FilterText.h"
#include "QtFormDialogs.h"
#include "TDirForm.h"
#include "jobs/FileTypes.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

using app::TDirForm;

// One filter text and what parsing it must give: descriptions[i] is the text of item i and
// masks[i] the mask that item selects, so the two vectors run side by side.
struct FilterCase {
  const char* name;
  std::string filter_text;
  std::vector<std::string> descriptions;
  std::vector<std::string> masks;  // the mask that choosing each item gives
};

// For "A|*.a|B" the parts alternate description, mask, description, so B has no mask and gives "".
// A trailing "|" adds no empty item, and an empty text gives no items at all.
const FilterCase kFilterCases[] = {
    {"the file-type list",
     std::string(kFileTypeFilter),
     {"Data packs (*.wga)", "Scripts (*.txt)", "Text splits (*.rsc)", "Project list files (*.lst)",
      "Log files (*.log)"},
     {"*.wga", "*.txt", "*.rsc", "*.lst", "*.log"}},
    {"one pair", "Archives|*.arc", {"Archives"}, {"*.arc"}},
    {"a last description without mask", "A|*.a|B", {"A", "B"}, {"*.a", ""}},
    {"a trailing separator", "A|*.a|", {"A"}, {"*.a"}},
    {"several patterns in one mask", "Both|*.a;*.b|C|*.c", {"Both", "C"}, {"*.a;*.b", "*.c"}},
    {"an empty description", "|*.x|Y|*.y", {"", "Y"}, {"*.x", "*.y"}},
    {"an empty text", "", {}, {}},
};

TEST(FilterText, DescriptionsAndMasksFollowThePairs) {
  for (const auto& c : kFilterCases) {
    SCOPED_TRACE(c.name);
    const auto parsed = app::ParseFilterDescriptions(c.filter_text);
    EXPECT_EQ(parsed.descriptions, c.descriptions);
    // first_mask is the mask of item 0, and it is empty when the text has no pairs.
    EXPECT_EQ(parsed.first_mask, c.masks.empty() ? "" : c.masks.front());
    for (std::size_t i = 0; i < c.masks.size(); ++i)
      EXPECT_EQ(app::FilterMaskAt(c.filter_text, static_cast<int>(i)), c.masks[i]) << i;
    // One past the last item must give "", so an index out of range neither fails nor reuses a
    // mask.
    EXPECT_EQ(app::FilterMaskAt(c.filter_text, static_cast<int>(c.masks.size())), "");
  }
}

TEST(FilterText, QtNameFiltersShowEveryPattern) {
  EXPECT_EQ(app::QtNameFilters(std::string(kFileTypeFilter)),
            (QStringList{"Data packs (*.wga)", "Scripts (*.txt)", "Text splits (*.rsc)",
                         "Project list files (*.lst)", "Log files (*.log)"}));
  // Qt's form puts the mask in parentheses after the description and turns each ";" between
  // patterns into a space, so "*.a;*.b" becomes "(*.a *.b)".
  EXPECT_EQ(app::QtNameFilters("Text files|*.txt|Both|*.a;*.b"),
            (QStringList{"Text files (*.txt)", "Both (*.a *.b)"}));
}

TEST(FileDialogs, HaveTheirTitlesFiltersAndExtensions) {
  // The third of the five filters is selected for index 3, so filter_index counts from 1.
  const auto select = app::MakeSelectLog(nullptr, "Add files", std::string(kFileTypeFilter), 3);
  EXPECT_EQ(select->windowTitle(), "Add files");
  EXPECT_EQ(select->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(select->fileMode(), QFileDialog::ExistingFiles) << "several files that must exist";
  EXPECT_EQ(select->nameFilters().size(), 5);
  EXPECT_EQ(select->selectedNameFilter(), "Text splits (*.rsc)") << "starts at the last filter";

  struct SaveCase {
    std::unique_ptr<QFileDialog> dialog;
    const char* title;
    const char* filter;
    const char* suffix;
    bool resizable;
  };
  // Both save dialogs must ask before overwriting, but only the job-list one keeps a size grip.
  SaveCase cases[] = {
      {app::MakeSaveLST(nullptr), "Save job list", "Project list files (*.lst)", "lst", true},
      {app::MakeSaveRes(nullptr), "Save results", "Text files (*.txt)", "txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(c.dialog->windowTitle(), c.title);
    EXPECT_EQ(c.dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(c.dialog->nameFilters(), QStringList{c.filter});
    EXPECT_EQ(c.dialog->defaultSuffix(), c.suffix);
    EXPECT_FALSE(c.dialog->testOption(QFileDialog::DontConfirmOverwrite)) << "asks first";
    EXPECT_EQ(c.dialog->isSizeGripEnabled(), c.resizable);
  }
}

// dialogs is declared before form, so it is constructed first and is already there when
// form{dialogs} is built.
class DirFormTest : public ::testing::Test {
 protected:
  FakeFormDialogs dialogs;
  TempDir dir;
  TDirForm form{dialogs};
};

TEST_F(DirFormTest, ShowingRebuildsTheTypeListAndEachItemGivesItsMask) {
  // Every case reuses one form, so showing must replace the previous case's items and not append
  // to them; the count check catches any leftovers.
  for (const auto& c : kFilterCases) {
    SCOPED_TRACE(c.name);
    form.SelectLogFilter = c.filter_text;
    form.show();
    ASSERT_EQ(form.Filter->count(), static_cast<int>(c.descriptions.size()));
    for (int i = 0; i < form.Filter->count(); ++i)
      EXPECT_EQ(form.Filter->itemText(i).toStdString(), c.descriptions[i]);
    EXPECT_EQ(form.FilterText(), c.filter_text);
    // With an empty text there is no item 0, so the index and mask checks are skipped.
    if (!c.masks.empty()) {
      EXPECT_EQ(form.Filter->currentIndex(), 0);
      EXPECT_EQ(form.TypeIndex(), 0);
      EXPECT_EQ(form.FileMask(), c.masks.front());
    }
    for (int i = 0; i < form.Filter->count(); ++i) {
      // FilterChange is called by hand after each index change, so the mask update is checked
      // apart from the signal wiring; the keyboard test covers the wired path.
      form.Filter->setCurrentIndex(i);
      form.FilterChange();
      EXPECT_EQ(form.TypeIndex(), i);
      EXPECT_EQ(form.FileMask(), c.masks[static_cast<std::size_t>(i)]);
    }
    form.hide();
  }
}

// Showing again goes back to item 0 and its mask, but it keeps the typed directory, so Ok stays
// enabled.
TEST_F(DirFormTest, ShowingAgainResetsTheTypeButKeepsTheDirectory) {
  form.SelectLogFilter = std::string(kFileTypeFilter);
  form.show();
  form.ScanDir->setText("/games/one");
  form.Filter->setCurrentIndex(2);
  form.FilterChange();
  EXPECT_EQ(form.FileMask(), "*.rsc");
  form.hide();

  form.show();
  EXPECT_EQ(form.Filter->currentText(), "Data packs (*.wga)");
  EXPECT_EQ(form.TypeIndex(), 0);
  EXPECT_EQ(form.FileMask(), "*.wga");
  EXPECT_EQ(form.ScanDir->text(), "/games/one");
  EXPECT_TRUE(form.BOk->isEnabled());
}

TEST_F(DirFormTest, OkIsEnabledExactlyWhileTheDirectoryHasText) {
  // Ok is already disabled at construction, while the edit is still empty.
  EXPECT_FALSE(form.BOk->isEnabled());
  form.show();
  // Real key events go through the edit's text change, so this checks the wiring that enables Ok
  // and not only the rule.
  QTest::keyClick(form.ScanDir, Qt::Key_A);
  EXPECT_TRUE(form.BOk->isEnabled());
  QTest::keyClick(form.ScanDir, Qt::Key_Backspace);
  EXPECT_FALSE(form.BOk->isEnabled());
}

TEST_F(DirFormTest, ChoosingTheFileTypeByKeyboardSetsTheMask) {
  form.SelectLogFilter = std::string(kFileTypeFilter);
  form.show();
  form.Filter->setFocus();
  // Down on the focused combo box moves to item 1; the form must pick up the change without
  // FilterChange being called.
  QTest::keyClick(form.Filter, Qt::Key_Down);
  EXPECT_EQ(form.TypeIndex(), 1);
  EXPECT_EQ(form.FileMask(), "*.txt");
}

TEST_F(DirFormTest, FolderButtonPutsTheChosenDirectoryIntoTheEdit) {
  form.ScanDir->setText(QString::fromStdString(dir.str()));
  // The fake only returns this path, so the directory found on disk afterwards must come from the
  // form.
  dialogs.directory = dir / "new/sub";
  form.CallDialogClick();
  // The chooser starts from the edit's current text.
  EXPECT_EQ(dialogs.chooser_starts, (std::vector<std::string>{dir.str()}));
  EXPECT_EQ(form.ScanDir->text().toStdString(), dir / "new/sub");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "new/sub"));
  EXPECT_TRUE(form.BOk->isEnabled());

  // nullopt means the chooser was cancelled, and the edit keeps its text.
  dialogs.directory = std::nullopt;
  form.CallDialogClick();
  EXPECT_EQ(form.ScanDir->text().toStdString(), dir / "new/sub");
}

TEST_F(DirFormTest, DialogHasItsCaptionControlsAndNoDefaultButtons) {
  EXPECT_EQ(form.windowTitle(), "Directory to add");
  // Sizes and positions are pinned to exact pixels, so any layout change must update these
  // numbers.
  EXPECT_EQ(form.size(), QSize(418, 53));
  EXPECT_EQ(form.Label2->text(), "Directory:");
  EXPECT_EQ(form.Label2->pos(), QPoint(8, 8));
  EXPECT_EQ(form.ScanDir->geometry(), QRect(88, 4, 201, 21));
  EXPECT_EQ(form.ScanDir->text(), "");
  EXPECT_EQ(form.CallDialog->geometry(), QRect(292, 4, 23, 22));
  EXPECT_FALSE(form.CallDialog->icon().isNull());
  EXPECT_EQ(form.Label1->text(), "File Type:");
  EXPECT_EQ(form.Label1->pos(), QPoint(7, 32));
  EXPECT_EQ(form.Filter->pos(), QPoint(88, 28));
  EXPECT_EQ(form.Filter->width(), 227);
  EXPECT_FALSE(form.Filter->isEditable());
  EXPECT_EQ(form.BOk->text(), "OK");
  EXPECT_EQ(form.BOk->geometry(), QRect(318, 4, 97, 23));
  EXPECT_EQ(form.BCancel->text(), "Cancel");
  EXPECT_EQ(form.BCancel->geometry(), QRect(318, 27, 97, 23));
  EXPECT_TRUE(form.BOk->isDefault()) << "Enter presses Ok";
  EXPECT_FALSE(form.BCancel->isDefault());

  form.show();
  EXPECT_EQ(form.pos(), QPoint(298, 293));
  // Cancel hides the dialog and leaves it Rejected.
  QTest::mouseClick(form.BCancel, Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST(DirForm, EnterPressesOkOnceADirectoryIsTypedAndEscapeCancels) {
  FakeFormDialogs dialogs;
  struct Case {
    const char* typed;
    Qt::Key key;
    bool still_open;
    QDialog::DialogCode result;
  };
  const Case cases[] = {
      {"", Qt::Key_Return, true, QDialog::Rejected},  // Ok is disabled: Enter does nothing
      {"/games", Qt::Key_Return, false, QDialog::Accepted},
      {"/games", Qt::Key_Enter, false, QDialog::Accepted},
      {"/games", Qt::Key_Escape, false, QDialog::Rejected},
      {"", Qt::Key_Escape, false, QDialog::Rejected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " key " + std::to_string(c.key));
    // Each case builds a new form, so no text, focus or result carries over from the case before.
    app::TDirForm form(dialogs);
    form.SelectLogFilter = kFileTypeFilter;
    form.show();
    // The result is set to Rejected first, so the case where the dialog stays open has a known
    // result to compare.
    form.setResult(QDialog::Rejected);
    form.ScanDir->setText(c.typed);
    form.ScanDir->setFocus();
    // With an empty edit Ok is disabled, so Return does nothing, while Escape closes the dialog
    // whether or not there is text.
    QTest::keyClick(form.ScanDir, c.key);
    EXPECT_EQ(form.isVisible(), c.still_open);
    EXPECT_EQ(form.result(), c.result);
  }
}

// The typed name is taken relative to the start directory. An existing directory is accepted
// without asking. A missing one is accepted only if ConfirmCreate answers yes, including a path
// whose parents are missing too.
TEST(DirectoryChooser, MissingDirectoryIsTakenOnlyOnceTheUserAgreesToCreateIt) {
  TempDir dir;
  std::filesystem::create_directories(dir / "exists");
  struct Case {
    const char* typed;
    bool answer;
    bool asked;
    bool accepted;
  };
  const Case cases[] = {
      {"exists", false, false, true},
      {"new", false, true, false},
      {"new", true, true, true},
      {"new/with/parents", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.answer ? " yes" : " no"));
    app::TDirectoryChooser chooser(QString::fromStdString(dir.str()));
    QStringList asked;
    // The lambda records each path it is asked about and answers as the case says.
    chooser.ConfirmCreate = [&](const QString& path) {
      asked << path;
      return c.answer;
    };
    chooser.selectFile(c.typed);
    // The button box is found by object name; if it is missing, the ASSERT ends the case.
    auto* buttons = chooser.findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    // Open must stay clickable for a name that does not exist yet, or the user could never reach
    // the question.
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Open)->isEnabled()) << "can be clicked";
    chooser.accept();
    const QString expected = QString::fromStdString(dir / c.typed);
    // ConfirmCreate is asked once with the full path under the start directory, or not at all for
    // an existing directory.
    EXPECT_EQ(asked, c.asked ? QStringList{expected} : QStringList{});
    EXPECT_EQ(chooser.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
    // When the user refuses, Chosen() is empty and the result is Rejected.
    EXPECT_EQ(chooser.Chosen(), c.accepted ? expected : QString());
  }
}

}  // namespace
}  // namespace quorrin::test
