#pragma once
// The dialog of the undo records of a target directory: each record, newest first, with when
// it was written, its game files, its bytes and its state, and how many of the newest to keep;
// the older ones are folded into one record that still brings back the untouched game.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "jobs/UndoKeep.h"

namespace quorrin::app {

// "1234 bytes", "12.3 KiB", "4.0 GiB".
std::string UndoSizeText(std::int64_t bytes);

class TUndoRecordsDialog : public QDialog {
  Q_OBJECT
 public:
  TUndoRecordsDialog(const std::string& target, const std::vector<UndoRecordInfo>& records,
                     QWidget* parent = nullptr);
  // How many of the newest records to keep.
  std::size_t Keep() const { return static_cast<std::size_t>(KeepCount->value()); }

  QLabel* Total;
  QTreeWidget* Records;
  QSpinBox* KeepCount;
  QPushButton* BForget;
  QPushButton* BClose;
};

}  // namespace quorrin::app
