/*
 * Two modal dialogs whose widgets are public members with object names. TMakePatchDialog starts
 * from a proposed PatchMaking and hands back the edited one from Choice, while TApplyPatchDialog
 * shows a patch's path and a read-only description of it and hands back the chosen game folder
 * from GameFolder. Each enables its OK button only while its required field (the patch file name,
 * or the game folder) is not blank after trimming, and textChanged keeps that in step. Paths
 * picked with a Browse button are written back with native separators, and the results are trimmed
 * text converted to bytes.
 */
#include "PatchDialogs.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "QtText.h"

namespace quorrin::app {

namespace {

// A line edit with a "Browse…" button beside it, as one row of a form.
QHBoxLayout* BrowseRow(QLineEdit* edit, QPushButton* browse) {
  auto* row = new QHBoxLayout;
  // The stretch of 1 gives the edit all the width the button does not need.
  row->addWidget(edit, 1);
  row->addWidget(browse);
  return row;
}

void BrowseFolder(QWidget* owner, QLineEdit* edit, const QString& title) {
  // Browsing starts at the folder already typed; a cancelled dialog returns an empty string and
  // the edit keeps its text.
  const QString chosen = QFileDialog::getExistingDirectory(owner, title, edit->text());
  if (!chosen.isEmpty()) edit->setText(QDir::toNativeSeparators(chosen));
}

}  // namespace

TMakePatchDialog::TMakePatchDialog(const PatchMaking& proposed, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Make patch"));
  auto* explanation = new QLabel(
      tr("Writes a patch of every game file the insertion runs of the logs in the job list "
         "changed: only the changed bytes, checked by size and SHA-256. Players apply it to "
         "their own copy of the game."),
      this);
  explanation->setWordWrap(true);

  FileName = new QLineEdit(FromBytes(proposed.out), this);
  FileName->setObjectName("FileName");
  auto* browse_file = new QPushButton(tr("Browse…"), this);
  Title = new QLineEdit(FromBytes(proposed.title), this);
  Title->setObjectName("Title");
  Notes = new QPlainTextEdit(FromBytes(proposed.notes), this);
  Notes->setObjectName("Notes");
  // Tab moves to the next field instead of typing a tab into the notes.
  Notes->setTabChangesFocus(true);
  GameDir = new QLineEdit(FromBytes(proposed.game_dir), this);
  GameDir->setObjectName("GameDir");
  GameDir->setPlaceholderText(tr("the deepest folder holding every changed game file"));
  auto* browse_game = new QPushButton(tr("Browse…"), this);

  auto* form = new QFormLayout;
  auto* file_label = new QLabel(tr("&Patch file:"), this);
  file_label->setBuddy(FileName);
  form->addRow(file_label, BrowseRow(FileName, browse_file));
  form->addRow(tr("&Title:"), Title);
  form->addRow(tr("&Notes:"), Notes);
  auto* game_label = new QLabel(tr("&Game folder:"), this);
  game_label->setBuddy(GameDir);
  form->addRow(game_label, BrowseRow(GameDir, browse_game));

  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Buttons->button(QDialogButtonBox::Ok)->setText(tr("&Make patch"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(explanation);
  layout->addLayout(form);
  layout->addWidget(Buttons);
  // Only the width is set; the height stays what the layout asks for.
  resize(520, sizeHint().height());

  connect(browse_file, &QPushButton::clicked, this, [this] {
    // A save dialog is used, so a patch file that does not yet exist can be named.
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Make patch"), FileName->text(),
                                                        tr("Translation patches (*.qpatch)"));
    if (!chosen.isEmpty()) FileName->setText(QDir::toNativeSeparators(chosen));
  });
  connect(browse_game, &QPushButton::clicked, this,
          [this] { BrowseFolder(this, GameDir, tr("Game folder")); });
  connect(FileName, &QLineEdit::textChanged, this, [this](const QString& text) {
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
  });
  // The enabled state is set here too because textChanged does not fire for the text given at
  // construction; an empty proposed name starts with OK disabled.
  Buttons->button(QDialogButtonBox::Ok)->setEnabled(!FileName->text().trimmed().isEmpty());
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

PatchMaking TMakePatchDialog::Choice() const {
  // The values follow the order of PatchMaking's fields; the notes are not trimmed so their lines
  // and spacing stay as typed.
  return {ToBytes(FileName->text().trimmed()), ToBytes(Title->text().trimmed()),
          ToBytes(Notes->toPlainText()), ToBytes(GameDir->text().trimmed())};
}

TApplyPatchDialog::TApplyPatchDialog(const std::string& patch_path, const std::string& info_text,
                                     const std::string& game_dir, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(tr("Apply patch"));
  auto* explanation = new QLabel(
      tr("Every file is checked before the first byte is written; a game of another version is "
         "refused and left as it is. \"Undo last insertion\" on the game folder takes the patch "
         "off again."),
      this);
  explanation->setWordWrap(true);
  auto* patch_label = new QLabel(FromBytes(patch_path), this);
  // The path can be selected and copied but not edited.
  patch_label->setTextInteractionFlags(Qt::TextSelectableByMouse);

  Info = new QPlainTextEdit(FromBytes(info_text), this);
  Info->setObjectName("Info");
  Info->setReadOnly(true);
  Info->setTabChangesFocus(true);
  GameDir = new QLineEdit(FromBytes(game_dir), this);
  GameDir->setObjectName("GameDir");
  auto* browse_game = new QPushButton(tr("Browse…"), this);

  auto* form = new QFormLayout;
  form->addRow(tr("Patch:"), patch_label);
  auto* game_label = new QLabel(tr("&Game folder:"), this);
  game_label->setBuddy(GameDir);
  form->addRow(game_label, BrowseRow(GameDir, browse_game));

  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Buttons->button(QDialogButtonBox::Ok)->setText(tr("&Apply"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(explanation);
  // The stretch of 1 gives the patch description all the height the dialog has to spare.
  layout->addWidget(Info, 1);
  layout->addLayout(form);
  layout->addWidget(Buttons);
  resize(560, 420);

  connect(browse_game, &QPushButton::clicked, this,
          [this] { BrowseFolder(this, GameDir, tr("Game folder")); });
  connect(GameDir, &QLineEdit::textChanged, this, [this](const QString& text) {
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
  });
  // Set once here as well, since textChanged does not fire for the game folder given at
  // construction.
  Buttons->button(QDialogButtonBox::Ok)->setEnabled(!GameDir->text().trimmed().isEmpty());
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::string TApplyPatchDialog::GameFolder() const {
  return ToBytes(GameDir->text().trimmed());
}

}  // namespace quorrin::app
