// The dialogs of "Make patch…" and "Apply patch…" as Qt shows them: filled from what the window
// proposes, Ok only with what the engine needs, and the choice read back as typed.
#include <gtest/gtest.h>

#include "PatchDialogs.h"

namespace quorrin::app {
namespace {

TEST(PatchDialogsTest, MakePatchDialogGivesBackFileTitleNotesAndGameFolder) {
  TMakePatchDialog dialog(PatchMaking{"/w/out/translation.qpatch", "", "", ""});
  QPushButton* ok = dialog.Buttons->button(QDialogButtonBox::Ok);
  EXPECT_EQ(dialog.FileName->text(), "/w/out/translation.qpatch");
  EXPECT_TRUE(ok->isEnabled());
  dialog.FileName->setText("  ");
  EXPECT_FALSE(ok->isEnabled()) << "no patch file, no Ok";
  dialog.FileName->setText(" /w/de.qpatch ");
  dialog.Title->setText("Lantern Hollow, deutsch");
  dialog.Notes->setPlainText("Line one\nLine two\n");
  EXPECT_TRUE(ok->isEnabled());
  const PatchMaking choice = dialog.Choice();
  EXPECT_EQ(choice.out, "/w/de.qpatch");
  EXPECT_EQ(choice.title, "Lantern Hollow, deutsch");
  EXPECT_EQ(choice.notes, "Line one\nLine two\n");
  EXPECT_EQ(choice.game_dir, "") << "empty: the default game folder";
}

TEST(PatchDialogsTest, ApplyPatchDialogShowsTheInfoAndWantsAGameFolder) {
  TApplyPatchDialog dialog("/w/de.qpatch", "Title: Lantern\nscripts/intro.txt\n", "/w");
  QPushButton* ok = dialog.Buttons->button(QDialogButtonBox::Ok);
  EXPECT_TRUE(dialog.Info->isReadOnly());
  EXPECT_EQ(dialog.Info->toPlainText(), "Title: Lantern\nscripts/intro.txt\n");
  EXPECT_EQ(dialog.GameFolder(), "/w");
  EXPECT_TRUE(ok->isEnabled());
  dialog.GameDir->clear();
  EXPECT_FALSE(ok->isEnabled());
  dialog.GameDir->setText("/games/lantern ");
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_EQ(dialog.GameFolder(), "/games/lantern");
}

}  // namespace
}  // namespace quorrin::app
