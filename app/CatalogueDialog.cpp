/*
 * Builds the dialog that asks for a PO catalogue path and the game's code page. Its mode is fixed
 * at construction: export uses a save dialog on Browse, import uses an open dialog. The
 * constructor fills both fields from the last choice, connects every edit to UpdateOk and runs it
 * once, so Ok is enabled only while both trimmed fields hold text. Choice reads the fields back as
 * trimmed bytes, for the caller to take after the dialog is accepted.
 */
#include "CatalogueDialog.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "QtText.h"

namespace quorrin::app {

// The names offered in the editable encoding box. A name typed that is not in this list still
// reaches Choice exactly as typed.
QStringList CommonEncodings() {
  return {"UTF-8",        "windows-1250", "windows-1251", "windows-1252", "windows-1253",
          "windows-1254", "windows-1257", "ISO-8859-1",   "ISO-8859-2",   "ISO-8859-5",
          "KOI8-R",       "shift_jis",    "EUC-JP",       "GBK",          "GB18030",
          "Big5",         "EUC-KR"};
}

TCatalogueDialog::TCatalogueDialog(bool for_export, const CatalogueChoice& last, QWidget* parent)
    : QDialog(parent), for_export_(for_export) {
  setWindowTitle(for_export ? tr("Export for translation") : tr("Import translations"));
  auto* explanation = new QLabel(
      for_export ? tr("Writes every script string and pool text of the logs in the job list to a "
                      "PO catalogue for a translation tool.")
                 : tr("Puts the translated messages of a PO catalogue into the text dumps and "
                      "pools of the logs in the job list. Process the logs afterwards to put "
                      "them into the game."),
      this);
  explanation->setWordWrap(true);

  FileName = new QLineEdit(FromBytes(last.path), this);
  FileName->setObjectName("FileName");
  BBrowse = new QPushButton(tr("Browse…"), this);
  BBrowse->setObjectName("BBrowse");
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(FileName, 1);
  file_row->addWidget(BBrowse);

  Encoding = new QComboBox(this);
  Encoding->setObjectName("Encoding");
  Encoding->setEditable(true);
  Encoding->addItems(CommonEncodings());
  // An empty last encoding falls back to UTF-8, so on first use Ok is enabled as soon as a path is
  // entered.
  Encoding->setCurrentText(last.encoding.empty() ? QString("UTF-8") : FromBytes(last.encoding));
  Encoding->setToolTip(tr("The code page of the game's texts; any name ICU knows may be typed"));

  auto* form = new QFormLayout;
  // A label of its own: a row given as text gets no buddy when its field is a layout.
  auto* file_label = new QLabel(tr("&Catalogue:"), this);
  file_label->setBuddy(FileName);
  form->addRow(file_label, file_row);
  form->addRow(tr("Game &encoding:"), Encoding);

  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Buttons->button(QDialogButtonBox::Ok)->setText(for_export ? tr("&Export") : tr("&Import"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(explanation);
  layout->addLayout(form);
  layout->addWidget(Buttons);
  // The width is fixed at 460 pixels while the height follows the layout's hint, so the wrapped
  // explanation gets the lines it needs.
  resize(460, sizeHint().height());

  connect(BBrowse, &QPushButton::clicked, this, &TCatalogueDialog::BrowseClick);
  connect(FileName, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
  connect(Encoding, &QComboBox::currentTextChanged, this, [this] { UpdateOk(); });
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Runs once after wiring so the button matches the prefilled fields before any edit; for
  // example, an empty last path opens with Ok disabled.
  UpdateOk();
}

CatalogueChoice TCatalogueDialog::Choice() const {
  // Both fields are trimmed, so a path of only spaces counts as empty in UpdateOk.
  return {ToBytes(FileName->text().trimmed()), ToBytes(Encoding->currentText().trimmed())};
}

void TCatalogueDialog::BrowseClick() {
  const QString filter = tr("PO catalogues (*.po *.pot);;All files (*)");
  const QString chosen =
      for_export_
          ? QFileDialog::getSaveFileName(this, tr("Export for translation"), FileName->text(),
                                         filter)
          : QFileDialog::getOpenFileName(this, tr("Import translations"), FileName->text(), filter);
  // A cancelled file dialog returns an empty string and leaves the field as it was. A chosen path
  // is shown with the platform's separators, and its textChanged signal reruns UpdateOk.
  if (!chosen.isEmpty()) FileName->setText(QDir::toNativeSeparators(chosen));
}

void TCatalogueDialog::UpdateOk() {
  const CatalogueChoice choice = Choice();
  Buttons->button(QDialogButtonBox::Ok)
      ->setEnabled(!choice.path.empty() && !choice.encoding.empty());
}

}  // namespace quorrin::app
