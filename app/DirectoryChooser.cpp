#include "DirectoryChooser.h"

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
                                 tr("The directory %1 does not exist.\nCreate it?").arg(path),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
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
