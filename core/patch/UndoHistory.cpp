#include "patch/UndoHistory.h"

#include <filesystem>

#include "common/Errors.h"
#include "common/PathText.h"
#include "jobs/UndoChecksum.h"
#include "jobs/UndoStore.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

// The journal as the undo record writes it: a header naming its version, then entries of a
// kind byte, a path, three numbers and data, each closed by a checksum.
constexpr std::string_view kHeader2 = "QUORRIN UNDO 2\n";
constexpr std::string_view kHeader1 = "QUORRIN UNDO 1\n";
constexpr char kArea = 'A';
constexpr char kWhole = 'F';
constexpr char kAbsent = 'N';
constexpr char kSizeAfter = 'S';
constexpr char kEnd = 'E';
constexpr std::uint64_t kMaxPath = 1 << 16;

struct Entry {
  char kind = 0;
  std::string path;
  std::int64_t a = 0;
  std::int64_t b = 0;
  std::int64_t data_position = 0;
  std::int64_t data_count = 0;
};

std::uint64_t GetU64(const unsigned char* bytes) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

std::string Unusable(const std::string& record_dir, const std::string& why) {
  return "The undo record " + record_dir + " " + why +
         "; a patch cannot be made from it (give --original DIR, an untouched copy of the game).";
}

std::vector<Entry> ReadEntries(FileStream& journal, const std::string& record_dir) {
  journal.SetBufferSize(1 << 20);
  const std::int64_t size = journal.Size();
  std::string header(kHeader2.size(), '\0');
  header.resize(journal.ReadSome(header.data(), header.size()));
  UndoChecksum::Kind checksum = UndoChecksum::Kind::Stripes;
  if (header == kHeader1)
    checksum = UndoChecksum::Kind::Fnv1a;
  else if (header != kHeader2)
    throw Error(Unusable(record_dir, "is damaged"));
  std::vector<Entry> entries;
  std::int64_t position = static_cast<std::int64_t>(kHeader2.size());
  std::vector<char> buffer(1 << 16);
  for (;;) {
    unsigned char head[9];
    if (journal.ReadSome(head, sizeof head) != sizeof head) break;
    UndoChecksum sum(checksum);
    sum.Add(head, sizeof head);
    Entry entry;
    entry.kind = static_cast<char>(head[0]);
    const std::uint64_t path_length = GetU64(head + 1);
    if (path_length > kMaxPath) break;
    entry.path.resize(static_cast<std::size_t>(path_length));
    if (journal.ReadSome(entry.path.data(), entry.path.size()) != entry.path.size()) break;
    sum.Add(entry.path.data(), entry.path.size());
    unsigned char numbers[24];
    if (journal.ReadSome(numbers, sizeof numbers) != sizeof numbers) break;
    sum.Add(numbers, sizeof numbers);
    entry.a = static_cast<std::int64_t>(GetU64(numbers));
    entry.b = static_cast<std::int64_t>(GetU64(numbers + 8));
    entry.data_count = static_cast<std::int64_t>(GetU64(numbers + 16));
    entry.data_position = position + 9 + static_cast<std::int64_t>(path_length) + 24;
    if (entry.data_count < 0 || entry.data_count > size - entry.data_position) break;
    for (std::int64_t left = entry.data_count; left > 0;) {
      const std::size_t piece =
          static_cast<std::size_t>(std::min<std::int64_t>(left, buffer.size()));
      journal.ReadExact(buffer.data(), piece);
      sum.Add(buffer.data(), piece);
      left -= static_cast<std::int64_t>(piece);
    }
    unsigned char stored[8];
    if (journal.ReadSome(stored, sizeof stored) != sizeof stored) break;
    if (GetU64(stored) != sum.Value()) break;
    position = entry.data_position + entry.data_count + 8;
    entries.push_back(std::move(entry));
  }
  // Only a record whose run ended says what the run changed; anything short of its end mark is
  // a run that was interrupted, or a journal damaged since.
  if (entries.empty() || entries.back().kind != kEnd || position != size)
    throw Error(Unusable(record_dir, "is not complete (an interrupted run, or damage)"));
  return entries;
}

// Lays the bytes [start, end) of a journal over the pieces, in place of what they held.
void Paint(std::map<std::int64_t, FileBeforeRuns::Piece>& pieces,
           const FileBeforeRuns::Piece& piece) {
  auto it = pieces.lower_bound(piece.start);
  if (it != pieces.begin()) {
    auto before = std::prev(it);
    if (before->second.end > piece.start) {
      FileBeforeRuns::Piece head = before->second;
      FileBeforeRuns::Piece tail = before->second;
      head.end = piece.start;
      pieces[head.start] = head;
      if (tail.end > piece.end) {
        tail.journal_offset += piece.end - tail.start;
        tail.start = piece.end;
        pieces[tail.start] = tail;
      }
    }
  }
  it = pieces.lower_bound(piece.start);
  while (it != pieces.end() && it->second.start < piece.end) {
    if (it->second.end > piece.end) {
      FileBeforeRuns::Piece tail = it->second;
      tail.journal_offset += piece.end - tail.start;
      tail.start = piece.end;
      pieces.erase(it);
      pieces[tail.start] = tail;
      break;
    }
    it = pieces.erase(it);
  }
  pieces[piece.start] = piece;
}

}  // namespace

void UndoHistory::AddTarget(const std::string& target_dir) {
  const std::vector<std::string> records = UndoRecordDirs(target_dir);
  // Newest first, as a rollback goes: each older change lays the bytes it kept over the newer.
  std::map<std::string, FileBeforeRuns> found;
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    const std::string journal_path = JoinPath(*record, "journal");
    std::error_code error;
    if (!fs::is_regular_file(journal_path, error)) throw Error(Unusable(*record, "has no journal"));
    auto journal = std::make_unique<FileStream>(journal_path, FileStream::Mode::Read);
    const std::vector<Entry> entries = ReadEntries(*journal, *record);
    const int index = static_cast<int>(journals_.size());
    journals_.push_back(std::move(journal));
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      const Entry& entry = *it;
      if (entry.kind != kArea && entry.kind != kWhole && entry.kind != kAbsent &&
          entry.kind != kSizeAfter)
        continue;
      const bool newly_seen = !found.count(entry.path);
      FileBeforeRuns& file = found[entry.path];
      if (entry.kind == kSizeAfter) {
        // The newest run's end is what the file must still be.
        if (newly_seen) {
          file.size_after_runs = entry.b < 0 ? std::nullopt : std::optional<std::int64_t>(entry.b);
          file.modified_after_runs = entry.a;
        }
        continue;
      }
      file.size_known = true;
      if (entry.kind == kArea) {
        file.size_before = entry.b;
        if (entry.data_count > 0)
          Paint(file.pieces, {entry.a, entry.a + entry.data_count, index, entry.data_position});
      } else if (entry.kind == kWhole) {
        const std::string kept = JoinPath(*record, "kept-" + std::to_string(entry.a));
        if (!fs::is_regular_file(kept, error))
          throw Error(Unusable(*record, "has lost the kept file of " + entry.path));
        file.base = FileBeforeRuns::Base::Kept;
        file.kept_path = kept;
        file.size_before = entry.b;
        file.pieces.clear();
      } else {
        file.base = FileBeforeRuns::Base::Absent;
        file.size_before = 0;
        file.pieces.clear();
      }
    }
  }
  for (auto& [path, file] : found) {
    if (!file.size_known)
      throw Error(Unusable(JoinPath(target_dir, kUndoDirName),
                           "does not tell the size " + path + " had before"));
    const auto [owner, fresh] = owner_.emplace(path, target_dir);
    if (!fresh)
      throw Error(path + " was changed by insertion runs into two target folders, " +
                  owner->second + " and " + target_dir + "; make a patch from one of them.");
    files_.emplace(path, std::move(file));
  }
}

}  // namespace quorrin
