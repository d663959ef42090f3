#include <exception>

#include <QApplication>
#include <QMessageBox>

#include "TMainForm.h"

namespace {

// The last line of defence: an error that no handler caught is shown, and the window stays.
class TApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      QMessageBox::critical(activeWindow(), "Quorrin Tool", QString::fromLocal8Bit(error.what()));
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  quorrin::app::TMainForm form;
  form.show();
  application.exec();
  return 0;
}
