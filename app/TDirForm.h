#pragma once
// "Directory to add": the directory and the file type of a directory scan.
#include <string>

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace quorrin::app {

class TFormDialogs;

class TDirForm : public QDialog {
  Q_OBJECT
 public:
  explicit TDirForm(TFormDialogs& dialogs, QWidget* parent = nullptr);

  // The filter text of the main window's open dialog, read at every showing.
  std::string SelectLogFilter;

  QFrame* Bevel1;
  QLabel* Label2;
  QLineEdit* ScanDir;
  QToolButton* CallDialog;
  QLabel* Label1;
  QComboBox* Filter;
  QPushButton* BOk;
  QPushButton* BCancel;

  const std::string& FilterText() const { return filter_text_; }
  int TypeIndex() const { return type_index_; }
  const std::string& FileMask() const { return file_mask_; }

 public slots:
  void FormShow();
  void ScanDirChange();
  void CallDialogClick();
  void FilterChange();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TFormDialogs& dialogs_;
  std::string filter_text_;
  int type_index_ = 0;
  std::string file_mask_;
};

}  // namespace quorrin::app
