/*
 * Builds the undo records dialog: a summary line with the record count, the target and their total
 * size, one table row per record, and a spin box of how many of the newest to keep. Forget older
 * records accepts the dialog and Close rejects it, so a caller reads Keep only after an accepted
 * exec. UndoSizeText formats the byte counts.
 */
#include "UndoRecordsDialog.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "QtText.h"
#include "common/CountText.h"
#include "common/PathText.h"

namespace quorrin::app {

// Below 10 KiB the exact count is shown; else bytes are divided by 1024 until below 1024 or at
// TiB, then rounded to tenths. For example, 12595 bytes gives 12.2998 KiB, 123 tenths, "12.3 KiB".
std::string UndoSizeText(std::int64_t bytes) {
  if (bytes < 10 * 1024) return std::to_string(bytes) + " bytes";
  const char* units[] = {"KiB", "MiB", "GiB", "TiB"};
  double size = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  while (size >= 1024 && unit + 1 < std::size(units)) {
    size /= 1024;
    ++unit;
  }
  // The unit is chosen before rounding, so 1023.96 KiB rounds to 10240 tenths and reads "1024.0
  // KiB" rather than moving to MiB.
  const std::int64_t tenths = static_cast<std::int64_t>(size * 10 + 0.5);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + units[unit];
}

TUndoRecordsDialog::TUndoRecordsDialog(const std::string& target,
                                       const std::vector<UndoRecordInfo>& records, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(tr("Undo records"));
  std::int64_t total = 0;
  for (const UndoRecordInfo& record : records) total += record.bytes;
  Total = new QLabel(FromBytes(Counted(records.size(), "undo record", "undo records") +
                               " of insertion runs into " + target + ", " + UndoSizeText(total) +
                               " in all; newest first."),
                     this);
  Total->setWordWrap(true);

  Records = new QTreeWidget(this);
  Records->setRootIsDecorated(false);
  Records->setHeaderLabels({tr("Record"), tr("When"), tr("Game files"), tr("Bytes"), tr("State")});
  // Rows follow the order of records as passed; the summary's "newest first" holds only if the
  // caller sorted them so.
  for (const UndoRecordInfo& record : records) {
    QStringList files;
    // The column shows file names only; the full paths go to the tooltip of column 2 below.
    for (const std::string& file : record.game_files) files << FromBytes(FileNamePart(file));
    auto* item = new QTreeWidgetItem(
        {FromBytes(record.number),
         QDateTime::fromSecsSinceEpoch(record.when).toString("yyyy-MM-dd HH:mm:ss"),
         files.join(", "), QString::number(record.bytes), FromBytes(UndoStateText(record))});
    QStringList paths;
    for (const std::string& file : record.game_files) paths << FromBytes(file);
    item->setToolTip(2, paths.join('\n'));
    Records->addTopLevelItem(item);
  }
  Records->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

  auto* keep_label = new QLabel(tr("Keep the newest"), this);
  KeepCount = new QSpinBox(this);
  // Range 0 to the record count; the default keeps all but one, e.g. 4 of 5, and 0 when there are
  // no records or just one.
  KeepCount->setRange(0, static_cast<int>(records.size()));
  KeepCount->setValue(static_cast<int>(records.size() > 1 ? records.size() - 1 : 0));
  keep_label->setBuddy(KeepCount);
  auto* keep_note =
      new QLabel(tr("records; the older ones become one record that still brings back the "
                    "game as it was before them. No game file is changed."),
                 this);
  keep_note->setWordWrap(true);
  BForget = new QPushButton(tr("Forget older records"), this);
  BClose = new QPushButton(tr("Close"), this);
  // Close is the default button, so pressing Enter does not forget records.
  BClose->setDefault(true);
  // The caller tells the two buttons apart only by exec's result: accepted for forgetting,
  // rejected for closing.
  connect(BForget, &QPushButton::clicked, this, &QDialog::accept);
  connect(BClose, &QPushButton::clicked, this, &QDialog::reject);

  auto* keep_row = new QHBoxLayout;
  keep_row->addWidget(keep_label);
  keep_row->addWidget(KeepCount);
  keep_row->addWidget(keep_note, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BForget);
  buttons->addWidget(BClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Total);
  layout->addWidget(Records, 1);
  layout->addLayout(keep_row);
  layout->addLayout(buttons);
  resize(640, 360);
}

}  // namespace quorrin::app
