/*
 * Puts the job list on screen and lets the user change it. TJobListModel presents a StringList
 * held by reference, so each change goes through Clear, Append, Assign or RemoveRows to keep
 * attached views in step, and each of these drops every warning mark. TJobListView accepts drops
 * that carry local files and passes them on as FilesDropped. It reports Delete through
 * DeletePressed and copies the selected paths to the clipboard itself.
 */
#include "JobListView.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QUrl>

#include "QtText.h"

namespace quorrin::app {

int TJobListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: only the invisible root has rows, so any valid parent has none.
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant TJobListModel::data(const QModelIndex& index, int role) const {
  // An index past the end gives an empty value instead of reading outside items_.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const QString path = FromBytes(items_[static_cast<std::size_t>(index.row())]);
  const auto mark = marks_.find(index.row());
  if (role == Qt::DisplayRole) return path;
  if (role == Qt::ToolTipRole)
    return mark == marks_.end() ? path : path + "\n" + FromBytes(mark->second);
  if (role == Qt::DecorationRole && mark != marks_.end())
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
  return {};
}

Qt::ItemFlags TJobListModel::flags(const QModelIndex& index) const {
  // Only the root accepts drops, so files can land on empty space; items are not drop targets.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void TJobListModel::Mark(int row, const std::string& reason) {
  if (row < 0 || row >= rowCount()) return;
  // Marks are keyed by row number, and every change to the list clears them, so a warning never
  // shifts onto another entry.
  marks_[row] = reason;
  emit dataChanged(index(row), index(row));
}

std::string TJobListModel::MarkOf(int row) const {
  const auto mark = marks_.find(row);
  return mark == marks_.end() ? std::string() : mark->second;
}

void TJobListModel::Clear() {
  ClearMarks();
  beginResetModel();
  items_.clear();
  endResetModel();
}

void TJobListModel::Append(const std::string& item) {
  ClearMarks();
  const int row = rowCount();
  beginInsertRows(QModelIndex(), row, row);
  items_.push_back(item);
  endInsertRows();
}

void TJobListModel::Assign(StringList items) {
  ClearMarks();
  beginResetModel();
  items_ = std::move(items);
  endResetModel();
}

void TJobListModel::RemoveRows(std::vector<int> rows) {
  ClearMarks();
  // Rows are removed from the highest down so that each erase leaves the numbers of the rows still
  // to go unchanged. After duplicates are dropped, rows {1, 3, 1} become {3, 1}: row 3 goes first,
  // then row 1.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (int row : rows) {
    // Rows out of range are skipped silently.
    if (row < 0 || row >= rowCount()) continue;
    beginRemoveRows(QModelIndex(), row, row);
    items_.erase(items_.begin() + row);
    endRemoveRows();
  }
}

namespace {

// Rows as tall as the text, at least 13 pixels, so the list shows as many paths as it can.
class TJobListDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Keeps the style's width but uses the font's height, or 13 pixels when the font is smaller.
    size.setHeight(std::max(13, option.fontMetrics.height()));
    return size;
  }
};

}  // namespace

TJobListView::TJobListView(QWidget* parent) : QListView(parent) {
  setItemDelegate(new TJobListDelegate(this));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // One measured row serves for all of them, which the delegate's fixed height allows.
  setUniformItemSizes(true);
  setAcceptDrops(true);
  // Drops land on the viewport, so it must accept them as well as the view.
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DropOnly);
}

std::vector<int> TJobListView::SelectedRows() const {
  std::vector<int> rows;
  if (!selectionModel()) return rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  // The result is ascending whatever order the rows were selected in.
  std::sort(rows.begin(), rows.end());
  return rows;
}

QStringList DroppedLocalFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    // URLs that are not local files are left out, and paths get the platform's separators.
    if (url.isLocalFile()) files << QDir::toNativeSeparators(url.toLocalFile());
  }
  return files;
}

void TJobListView::dragEnterEvent(QDragEnterEvent* event) {
  // Entering and moving are refused unless at least one local file is carried, so other data shows
  // no drop target.
  if (DroppedLocalFiles(event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void TJobListView::dragMoveEvent(QDragMoveEvent* event) {
  if (DroppedLocalFiles(event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void TJobListView::dropEvent(QDropEvent* event) {
  const QStringList files = DroppedLocalFiles(event->mimeData());
  if (files.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  emit FilesDropped(files);
}

void TJobListView::keyPressEvent(QKeyEvent* event) {
  // Both the platform's Delete sequence and the plain Delete key count. The view only signals; the
  // window decides what to remove.
  if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Delete) {
    emit DeletePressed();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    QStringList lines;
    // One line per selected row in ascending order, taken from the display text. The key is
    // consumed even when nothing is selected and nothing is copied.
    for (int row : SelectedRows()) lines << model()->index(row, 0).data().toString();
    if (!lines.isEmpty()) QApplication::clipboard()->setText(lines.join('\n'));
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

}  // namespace quorrin::app
