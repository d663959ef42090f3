#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include "CommandLineAnswer.h"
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
  // Answered before the application object exists, so that no display is needed.
  if (auto answer =
          quorrin::app::CommandLineAnswer(std::vector<std::string>(argv + 1, argv + argc))) {
    std::cout << *answer;
    return 0;
  }
  TApplication application(argc, argv);
  // Where the window keeps its size and place.
  QCoreApplication::setOrganizationName("Quorrin");
  QCoreApplication::setApplicationName("Quorrin Tool");
  quorrin::app::TMainForm form;
  form.show();
  // Files given (as by a file manager opening them with the program) fill the job list; a
  // patch opens the apply dialog, once the window shows.
  QStringList files;
  for (const QString& file : application.arguments().mid(1))
    files.append(QFileInfo(file).absoluteFilePath());
  if (!files.isEmpty()) QTimer::singleShot(0, &form, [&form, files] { form.OpenFiles(files); });
  application.exec();
  return 0;
}
