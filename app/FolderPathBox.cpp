/*
 * Shows a folder through a replaceable opener. When opening fails, it shows a small non-modal box
 * holding the path in a read-only field, with a button that copies the path to the clipboard.
 */
#include "FolderPathBox.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FormFont.h"
#include "QtText.h"

namespace quorrin::app {

TFolderPathBox::TFolderPathBox(const QString& path, QWidget* parent) : QDialog(parent) {
  setObjectName("FolderPathBox");
  setWindowTitle("Target folder");
  setFont(FormFont());
  auto* said = new QLabel("No file manager could be started to show the folder. Its path:", this);
  said->setWordWrap(true);
  Path = new QLineEdit(path, this);
  Path->setReadOnly(true);
  // The field is made as wide as the whole path in its font plus 24 pixels, so the path shows
  // without scrolling.
  Path->setMinimumWidth(Path->fontMetrics().horizontalAdvance(path) + 24);
  Copy = new QPushButton("Copy", this);
  Copy->setToolTip("Copy the path to the clipboard");
  Close = new QPushButton("Close", this);
  Close->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Copy);
  buttons->addWidget(Close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(said);
  layout->addWidget(Path);
  layout->addLayout(buttons);
  connect(Copy, &QPushButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setText(Path->text()); });
  connect(Close, &QPushButton::clicked, this, &QDialog::accept);
}

bool OpenWithDesktop(const QUrl& folder) {
  return QDesktopServices::openUrl(folder);
}

TFolderPathBox* ShowFolder(const std::string& dir, QWidget* owner, const FolderOpener& open) {
  const QString path = FromBytes(dir);
  // The opener is tried first. A nullptr result tells the caller that the folder opened and no box
  // was made.
  if (open(QUrl::fromLocalFile(path))) return nullptr;
  // Not modal: the user may copy the path and go on in the window.
  auto* box = new TFolderPathBox(path, owner);
  // The box deletes itself when closed, so the returned pointer is valid only while the box stays
  // open.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
  box->raise();
  box->activateWindow();
  return box;
}

}  // namespace quorrin::app
