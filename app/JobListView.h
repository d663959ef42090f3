#pragma once
// The job list on screen: a view of the session's JobList, which stays the one copy of the
// items. Files dropped onto it and the Delete key reach the window through signals.
#include <map>
#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QListView>

#include "common/StringList.h"

namespace quorrin::app {

class TJobListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit TJobListModel(StringList& items, QObject* parent = nullptr)
      : QAbstractListModel(parent), items_(items) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  const StringList& Items() const { return items_; }
  void Clear();
  void Append(const std::string& item);
  void Assign(StringList items);
  // Removes the rows given, in any order; the others keep theirs.
  void RemoveRows(std::vector<int> rows);
  // An entry that cannot be read is marked until the list changes: a warning icon, and the
  // reason under its path in the tool tip.
  void Mark(int row, const std::string& reason);
  // The reason the entry is marked for; empty when it is not marked.
  std::string MarkOf(int row) const;

 private:
  void ClearMarks() { marks_.clear(); }

  StringList& items_;
  std::map<int, std::string> marks_;
};

class TJobListView : public QListView {
  Q_OBJECT
 public:
  explicit TJobListView(QWidget* parent = nullptr);

  // The rows whose items are selected, in ascending order.
  std::vector<int> SelectedRows() const;

 signals:
  void FilesDropped(const QStringList& paths);
  void DeletePressed();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// Local files named by dropped data, in their order.
QStringList DroppedLocalFiles(const QMimeData* data);

}  // namespace quorrin::app
