#include <QApplication>

#include "TMainForm.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  quorrin::app::TMainForm form;
  form.show();
  application.exec();
  return 0;
}
