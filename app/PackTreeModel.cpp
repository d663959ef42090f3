/*
 * Builds the tree once, in the constructor, as a flat vector of nodes. Node 0 is the invisible
 * root, folders come from the separator-delimited parts of each stored name, and each record ends
 * as a leaf under the last of its folders. Every model index carries its node's id as its internal
 * id, so index, parent, rowCount and data only look nodes up, and a node's row lets parent rebuild
 * its index. RowKey pairs (folder or not, path) name a row across readings, and RowsOf finds such
 * rows again in a newly built model. The proxy filter matches entries only and relies on recursive
 * filtering to keep the folders above a match.
 */
#include "PackTreeModel.h"

#include <algorithm>
#include <unordered_map>

#include <QBrush>
#include <QPalette>

#include "QtText.h"
#include "common/CharText.h"
#include "handlers/OutputNames.h"
#include "handlers/PackChoice.h"

namespace quorrin::app {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/' || c == ':';
}

}  // namespace

// Reverse find_if finds the last separator, and base() points just past it, so "Fonts\\big.tga"
// gives "big.tga"; with no separator base() is the beginning and the whole name returns.
std::string EntryLeafName(const std::string& stored_name) {
  const auto last = std::find_if(stored_name.rbegin(), stored_name.rend(), IsSeparator);
  return std::string(last.base(), stored_name.end());
}

std::string EntryKind(const std::string& stored_name) {
  return ExtensionFolder(EntryLeafName(stored_name));
}

TPackTreeModel::TPackTreeModel(std::vector<PackRecord> records, QObject* parent)
    : QAbstractItemModel(parent), records_(std::move(records)) {
  // One leaf per record plus the root; folder nodes may still grow the vector past this.
  nodes_.reserve(records_.size() + 1);
  nodes_.push_back(Node{});
  // Folders by their parts, whichever separators join them: "a\\b" and "a/c" share "a".
  std::unordered_map<std::string, int> folders;
  std::string key;
  for (std::size_t r = 0; r < records_.size(); ++r) {
    const std::string& name = records_[r].name;
    int parent_node = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (!IsSeparator(name[i])) continue;
      // Empty parts ("a//b", a leading "/") make no folder.
      if (i > start) {
        // The key is the name up to and including this separator, with every separator turned into
        // '/': "a\\b.txt" at i = 1 gives "a/", the same key as "a/c.txt", so both entries land in
        // one folder whose path and label come from the first name that reached it.
        key.assign(name, 0, i + 1);
        std::replace_if(key.begin(), key.end(), IsSeparator, '/');
        auto found = folders.find(key);
        if (found == folders.end()) {
          const QString label = FromBytes(name.substr(start, i - start));
          const int node = AddNode(parent_node, name.substr(0, i + 1), label, -1);
          found = folders.emplace(key, node).first;
        }
        parent_node = found->second;
      }
      // Start moves past every separator, empty parts included: "a//b" makes folder "a" at i = 1,
      // skips i = 2 because i == start, and leaves "b" as the leaf.
      start = i + 1;
    }
    // A name that ends in a separator, or is empty, shows whole.
    const std::string leaf = start < name.size() ? name.substr(start) : name;
    // The leaf's path is the whole stored name, which is what KeyOf and the stored-name role give
    // back.
    AddNode(parent_node, name, FromBytes(leaf), static_cast<int>(r));
  }
}

int TPackTreeModel::AddNode(int parent, std::string path, QString label, int record) {
  const int id = static_cast<int>(nodes_.size());
  Node node;
  node.parent = parent;
  // The row is the child's position before it is appended, which parent() later uses to rebuild
  // the index.
  node.row = static_cast<int>(nodes_[parent].children.size());
  node.record = record;
  node.path = std::move(path);
  node.label = std::move(label);
  nodes_.push_back(std::move(node));
  // nodes_ is indexed again, not held by reference, because the push_back above may have moved
  // every node.
  nodes_[parent].children.push_back(id);
  return id;
}

int TPackTreeModel::NodeOf(const QModelIndex& index) const {
  // An invalid index stands for the root, so passing QModelIndex() to VisitRecords or rowCount
  // covers the whole pack.
  return index.isValid() ? static_cast<int>(index.internalId()) : 0;
}

const PackRecord* TPackTreeModel::RecordAt(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  const int record = nodes_[NodeOf(index)].record;
  return record < 0 ? nullptr : &records_[static_cast<std::size_t>(record)];
}

void TPackTreeModel::VisitRecords(const QModelIndex& index,
                                  const std::function<void(const PackRecord&)>& visit) const {
  std::vector<int> pending = {NodeOf(index)};
  while (!pending.empty()) {
    const Node& node = nodes_[pending.back()];
    pending.pop_back();
    if (node.record >= 0) visit(records_[node.record]);
    // Children are pushed in reverse so the first child is popped first, which gives depth-first
    // tree order without recursion.
    pending.insert(pending.end(), node.children.rbegin(), node.children.rend());
  }
}

TPackTreeModel::RowKey TPackTreeModel::KeyOf(const QModelIndex& index) const {
  const Node& node = nodes_[NodeOf(index)];
  return {node.record < 0, node.path};
}

std::vector<QModelIndex> TPackTreeModel::RowsOf(const std::set<RowKey>& keys) const {
  std::vector<QModelIndex> rows;
  if (keys.empty()) return rows;
  // Id 0, the root, is skipped; the scan covers every node, so a name held twice yields both rows.
  for (std::size_t id = 1; id < nodes_.size(); ++id) {
    const Node& node = nodes_[id];
    if (keys.contains(RowKey{node.record < 0, node.path}))
      rows.push_back(createIndex(node.row, 0, static_cast<quintptr>(id)));
  }
  return rows;
}

QModelIndex TPackTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column < 0 || column >= kColumnCount || row < 0) return {};
  const Node& node = nodes_[NodeOf(parent)];
  if (row >= static_cast<int>(node.children.size())) return {};
  return createIndex(row, column, static_cast<quintptr>(node.children[row]));
}

QModelIndex TPackTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const int parent = nodes_[NodeOf(child)].parent;
  // Top-level rows have the root, node 0, as parent and must answer with an invalid index as Qt
  // expects.
  if (parent <= 0) return {};
  return createIndex(nodes_[parent].row, 0, static_cast<quintptr>(parent));
}

int TPackTreeModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children.
  if (parent.column() > 0) return 0;
  return static_cast<int>(nodes_[NodeOf(parent)].children.size());
}

int TPackTreeModel::columnCount(const QModelIndex&) const {
  return kColumnCount;
}

QVariant TPackTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Node& node = nodes_[NodeOf(index)];
  if (role == kStoredNameRole)
    return QByteArray(node.path.data(), static_cast<qsizetype>(node.path.size()));
  if (role == kRecordRole) return node.record;
  const PackRecord* record = node.record < 0 ? nullptr : &records_[node.record];
  // A record of zero size is drawn in the placeholder colour, with no size or offset and the kind
  // "(no data)".
  const bool without_data = record && record->data_size == 0;
  if (role == Qt::ForegroundRole && without_data)
    return QPalette().brush(QPalette::PlaceholderText);
  if (role == Qt::TextAlignmentRole &&
      (index.column() == kSizeColumn || index.column() == kOffsetColumn))
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kNameColumn:
      return node.label;
    case kSizeColumn:
      if (!record) return {};
      return without_data ? QVariant() : QVariant(static_cast<qulonglong>(record->data_size));
    case kOffsetColumn:
      if (!record) return {};
      return without_data ? QVariant() : QVariant(static_cast<qulonglong>(record->data_offset));
    case kKindColumn:
      if (!record) return QStringLiteral("Folder");
      return without_data ? QStringLiteral("(no data)") : FromBytes(EntryKind(record->name));
    default:
      return {};
  }
}

QVariant TPackTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // The titles are in the order of the Column enum.
  static const char* const kTitles[kColumnCount] = {"Name", "Size", "Offset", "Kind"};
  return section >= 0 && section < kColumnCount ? QString(kTitles[section]) : QVariant();
}

TPackFilterModel::TPackFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
  // Recursive filtering shows a folder while any row below it is accepted.
  setRecursiveFilteringEnabled(true);
  setSortRole(Qt::DisplayRole);
}

void TPackFilterModel::SetFilterText(const QString& text) {
  std::string bytes = ToBytes(text);
  // A "*" or "?" makes the text a pattern, kept as typed; plain text is lower-cased once so
  // Accepts has to lower only the stored name.
  pattern_ = bytes.find_first_of("*?") != std::string::npos;
  if (!pattern_) bytes = AsciiLowered(bytes);
  filter_ = std::move(bytes);
  invalidateFilter();
}

bool TPackFilterModel::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
  if (filter_.empty()) return true;
  const QModelIndex index = sourceModel()->index(source_row, 0, source_parent);
  // A folder is never accepted for itself; it shows only through the entries below it.
  if (index.data(TPackTreeModel::kRecordRole).toInt() < 0) return false;
  const QByteArray name = index.data(TPackTreeModel::kStoredNameRole).toByteArray();
  return Accepts(std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
}

bool TPackFilterModel::Accepts(std::string_view stored) const {
  if (filter_.empty()) return true;
  if (pattern_) return GlobMatches(filter_, stored);
  // Only the stored byte is lowered because filter_ already is: the text "Big" becomes "big" and
  // matches "Fonts\\BIG.tga".
  const auto found = std::search(stored.begin(), stored.end(), filter_.begin(), filter_.end(),
                                 [](char a, char b) { return AsciiLower(a) == b; });
  return found != stored.end();
}

}  // namespace quorrin::app
