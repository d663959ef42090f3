#pragma once
// The dialog of "Export for translation…" and "Import translations…": the catalogue file
// and the code page the game's texts are written in.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "FormDialogs.h"

namespace quorrin::app {

class TCatalogueDialog : public QDialog {
  Q_OBJECT
 public:
  TCatalogueDialog(bool for_export, const CatalogueChoice& last, QWidget* parent = nullptr);

  CatalogueChoice Choice() const;

  QLineEdit* FileName;
  QPushButton* BBrowse;
  QComboBox* Encoding;  // editable: any converter name ICU knows
  QDialogButtonBox* Buttons;

 public slots:
  void BrowseClick();

 private:
  void UpdateOk();

  bool for_export_;
};

// The code pages offered in the list; others may be typed.
QStringList CommonEncodings();

}  // namespace quorrin::app
