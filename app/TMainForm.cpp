#include "TMainForm.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Quorrin Tool");
  resize(688, 464);
}
