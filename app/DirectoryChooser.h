#pragma once
// The directory chooser: a file dialog for directories that also takes the name of a
// directory that does not exist yet, once the user agreed to create it.
#include <functional>

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

namespace quorrin::app {

class TDirectoryChooser : public QFileDialog {
  Q_OBJECT
 public:
  explicit TDirectoryChooser(const QString& start_dir, QWidget* parent = nullptr);

  // The directory the user confirmed; empty before that.
  QString Chosen() const { return chosen_; }

  // Asks whether a missing directory shall be created; a message box unless replaced.
  std::function<bool(const QString& path)> ConfirmCreate;

  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString chosen_;
  QLineEdit* name_edit_ = nullptr;
  QPushButton* accept_button_ = nullptr;
};

}  // namespace quorrin::app
