#pragma once
// The records of a pack as a tree by the folders of their names, built once from the directory
// walk, and the filter that the browser puts in front of it.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QAbstractItemModel>
#include <QSortFilterProxyModel>

#include "handlers/PackListing.h"

namespace quorrin::app {

class TPackTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum Column { kNameColumn, kSizeColumn, kOffsetColumn, kKindColumn, kColumnCount };
  // The whole stored name of an entry (bytes as Latin-1 free QByteArray); a folder's path.
  static constexpr int kStoredNameRole = Qt::UserRole + 1;
  // The entry's position in records (an int), or -1 for a folder.
  static constexpr int kRecordRole = Qt::UserRole + 2;

  explicit TPackTreeModel(std::vector<PackRecord> records, QObject* parent = nullptr);

  const std::vector<PackRecord>& Records() const { return records_; }
  // The record of an index of this model, or nullptr for a folder.
  const PackRecord* RecordAt(const QModelIndex& index) const;
  // Every record at or below the index, in tree order.
  void VisitRecords(const QModelIndex& index,
                    const std::function<void(const PackRecord&)>& visit) const;

  // What names a row across readings of the pack: whether it is a folder, and its path.
  using RowKey = std::pair<bool, std::string>;
  RowKey KeyOf(const QModelIndex& index) const;
  // The rows (column 0) whose keys are among keys; both rows of a name the pack holds twice.
  std::vector<QModelIndex> RowsOf(const std::set<RowKey>& keys) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Node {
    int parent = -1;
    int row = 0;  // position among the parent's children
    int record = -1;
    std::string path;  // folders: the name up to here; entries: the stored name
    QString label;
    std::vector<int> children;
  };
  int NodeOf(const QModelIndex& index) const;
  int AddNode(int parent, std::string path, QString label, int record);

  std::vector<PackRecord> records_;
  std::vector<Node> nodes_;  // nodes_[0] is the root
};

// Entries whose whole stored name holds the filter text, ignoring ASCII case; a text with "*"
// or "?" is a pattern that must match the whole name, as "run --only" takes it. Folders show
// while something below them does.
class TPackFilterModel : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit TPackFilterModel(QObject* parent = nullptr);
  void SetFilterText(const QString& text);
  // Whether an entry of this stored name shows.
  bool Accepts(std::string_view stored_name) const;

 protected:
  bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

 private:
  std::string filter_;  // ASCII letters lower-cased for the plain text
  bool pattern_ = false;
};

// An entry's kind as the output folders name it: "TGA" for "Fonts\\big.tga"; empty without an
// extension.
std::string EntryKind(const std::string& stored_name);
// The last part of a stored name after "\\", "/" or ":".
std::string EntryLeafName(const std::string& stored_name);

}  // namespace quorrin::app
