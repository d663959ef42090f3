/*
 * The "Directory to add" dialog takes a folder to scan and a file type. The type combo is rebuilt
 * from SelectLogFilter each time the dialog is shown. OK stays disabled while the folder field is
 * empty. Browsing goes through TFormDialogs::ChooseDirectory, and the chosen folder is created.
 * After the dialog closes, the caller reads the selected type's index and mask through TypeIndex
 * and FileMask.
 */
#include "TDirForm.h"

#include <filesystem>

#include <QSignalBlocker>

#include "FilterText.h"
#include "FormDialogs.h"
#include "FormFont.h"
#include "QtText.h"
#include "ToolBarImages.h"

namespace quorrin::app {

TDirForm::TDirForm(TFormDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs) {
  setObjectName("DirForm");
  setWindowTitle("Directory to add");
  setFont(FormFont());
  setFixedSize(418, 53);
  setModal(true);
  move(298, 293);

  Bevel1 = new QFrame(this);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(0, 0, 418, 53);

  Label2 = new QLabel("Directory:", this);
  Label2->move(8, 8);
  ScanDir = new QLineEdit(this);
  ScanDir->setGeometry(88, 4, 201, 21);
  CallDialog = new QToolButton(this);
  CallDialog->setGeometry(292, 4, 23, 22);
  CallDialog->setIcon(EnabledImages()[kImageClosedFolder]);
  CallDialog->setToolTip("Browse");

  Label1 = new QLabel("File Type:", this);
  Label1->move(7, 32);
  Filter = new QComboBox(this);
  Filter->setEditable(false);
  Filter->setGeometry(88, 28, 227, 21);

  BOk = new QPushButton("OK", this);
  BOk->setGeometry(318, 4, 97, 23);
  // ScanDirChange enables it once the field holds any text.
  BOk->setEnabled(false);
  BCancel = new QPushButton("Cancel", this);
  BCancel->setGeometry(318, 27, 97, 23);
  // Enter presses Ok (when it is enabled) and Escape cancels, as in any dialog.
  BOk->setAutoDefault(false);
  BOk->setDefault(true);
  BCancel->setAutoDefault(false);
  Label2->setBuddy(ScanDir);
  Label1->setBuddy(Filter);

  connect(ScanDir, &QLineEdit::textChanged, this, &TDirForm::ScanDirChange);
  connect(CallDialog, &QToolButton::clicked, this, &TDirForm::CallDialogClick);
  connect(Filter, &QComboBox::activated, this, &TDirForm::FilterChange);
  connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TDirForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TDirForm::FormShow() {
  filter_text_ = SelectLogFilter;
  const FilterDescriptions parsed = ParseFilterDescriptions(filter_text_);
  // Keeps the combo from emitting signals while it is cleared and refilled.
  const QSignalBlocker blocker(Filter);
  Filter->clear();
  for (const std::string& description : parsed.descriptions)
    Filter->addItem(FromBytes(description));
  // With no descriptions parsed, the previous mask stays.
  if (!parsed.descriptions.empty()) file_mask_ = parsed.first_mask;
  // Each showing starts again at the first type. An empty combo leaves type_index_ as it was.
  if (Filter->count() > 0) {
    Filter->setCurrentIndex(0);
    type_index_ = 0;
  }
}

void TDirForm::ScanDirChange() {
  BOk->setEnabled(!ScanDir->text().isEmpty());
}

void TDirForm::CallDialogClick() {
  const auto chosen = dialogs_.ChooseDirectory(ToBytes(ScanDir->text()), "Folder to scan");
  if (!chosen) return;
  // The chooser only lets a missing directory through once the user agreed to create it.
  std::error_code ignored;
  // Errors are ignored: the path still goes into the field, and the scan later reports a folder
  // that is not there.
  std::filesystem::create_directories(*chosen, ignored);
  ScanDir->setText(FromBytes(*chosen));
}

void TDirForm::FilterChange() {
  type_index_ = Filter->currentIndex();
  // activated fires only on the user's choice, so the setCurrentIndex in FormShow does not arrive
  // here. The mask is read afresh from the same filter text the combo was built from.
  file_mask_ = FilterMaskAt(filter_text_, type_index_);
}

}  // namespace quorrin::app
