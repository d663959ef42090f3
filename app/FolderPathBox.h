#pragma once
// Where the desktop has no file manager to show a folder in ("Open target folder" on a bare
// window manager): a small box with the folder's path and a button that copies it.
#include <functional>
#include <string>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace quorrin::app {

class TFolderPathBox : public QDialog {
  Q_OBJECT
 public:
  TFolderPathBox(const QString& path, QWidget* parent = nullptr);

  QLineEdit* Path;
  QPushButton* Copy;  // puts the path on the clipboard
  QPushButton* Close;
};

// Asks the desktop to show a folder; false when it cannot (QDesktopServices::openUrl).
using FolderOpener = std::function<bool(const QUrl&)>;
bool OpenWithDesktop(const QUrl& folder);

// Shows dir through open; when that fails, the path box over owner, which stays open beside
// the window. The box, or nullptr when the folder was opened.
TFolderPathBox* ShowFolder(const std::string& dir, QWidget* owner,
                           const FolderOpener& open = OpenWithDesktop);

}  // namespace quorrin::app
