#pragma once
// The dialogs of "Make patch…" (the patch file, its title and notes, the game folder) and
// "Apply patch…" (what the patch holds, and the game folder to apply it to).
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "FormDialogs.h"

namespace quorrin::app {

class TMakePatchDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TMakePatchDialog(const PatchMaking& proposed, QWidget* parent = nullptr);

  PatchMaking Choice() const;

  QLineEdit* FileName;
  QLineEdit* Title;
  QPlainTextEdit* Notes;
  QLineEdit* GameDir;  // empty: the deepest folder holding every changed game file
  QDialogButtonBox* Buttons;
};

class TApplyPatchDialog : public QDialog {
  Q_OBJECT
 public:
  TApplyPatchDialog(const std::string& patch_path, const std::string& info_text,
                    const std::string& game_dir, QWidget* parent = nullptr);

  std::string GameFolder() const;

  QPlainTextEdit* Info;
  QLineEdit* GameDir;
  QDialogButtonBox* Buttons;
};

}  // namespace quorrin::app
