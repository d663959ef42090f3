#include "DirectoryChooser.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>

namespace quorrin::app {

TDirectoryChooser::TDirectoryChooser(const QString& start_dir, QWidget* parent)
    : QFileDialog(parent, tr("Select directory"), start_dir) {
  setFileMode(QFileDialog::Directory);
  // Qt's own dialog, so that a typed name of a missing directory reaches accept().
  setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  ConfirmCreate = [this](const QString& path) {
    return QMessageBox::question(this, windowTitle(),
                                 tr("The folder %1 does not exist.\nCreate it?").arg(path),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  // Qt's dialog disables its accept button while the typed directory does not exist; a name
  // of a directory to create must be accepted by mouse too.
  name_edit_ = findChild<QLineEdit*>("fileNameEdit");
  if (auto* buttons = findChild<QDialogButtonBox*>("buttonBox"))
    accept_button_ = buttons->button(QDialogButtonBox::Open);
  if (name_edit_ && accept_button_) accept_button_->installEventFilter(this);
}

bool TDirectoryChooser::eventFilter(QObject* watched, QEvent* event) {
  if (watched == accept_button_ && event->type() == QEvent::EnabledChange &&
      !accept_button_->isEnabled() && !name_edit_->text().isEmpty())
    accept_button_->setEnabled(true);
  return QFileDialog::eventFilter(watched, event);
}

void TDirectoryChooser::accept() {
  const QStringList files = selectedFiles();
  if (files.isEmpty()) return;
  const QString path = files.first();
  const QFileInfo info(path);
  if (info.exists() && !info.isDir()) return;  // a plain file is no directory to choose
  if (!info.exists() && !(ConfirmCreate && ConfirmCreate(path))) return;
  chosen_ = path;
  QDialog::accept();
}

}  // namespace quorrin::app
