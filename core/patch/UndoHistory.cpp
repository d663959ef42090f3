/*
 * Builds, from the undo journals of one or more target folders, a map from each changed game file
 * to how its bytes from before the first run can be put together. AddTarget walks the records and
 * each journal's entries from the last back, so that an entry met later overrides what was met
 * before. Paint lays journal areas over the piece map, and a whole or absent entry resets the base
 * and drops the pieces. Journals stay open in journals_, so a Piece names one by index.
 */
#include "patch/UndoHistory.h"

#include <filesystem>

#include "common/Errors.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "jobs/UndoJournal.h"
#include "jobs/UndoStore.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

std::string Unusable(const std::string& record_dir, const std::string& why) {
  return "The undo record " + record_dir + " " + why +
         "; a patch cannot be made from it (give --original DIR, an untouched copy of the game).";
}

// Only a record whose run ended says what the run changed; anything short of its end mark is
// a run that was interrupted, or a journal damaged since.
std::vector<undo_journal::JournalEntry> ReadEntries(FileStream& journal,
                                                    const std::string& record_dir) {
  undo_journal::Journal read = undo_journal::ReadJournal(journal);
  if (!read.damage.empty()) throw Error(Unusable(record_dir, "is damaged (" + read.damage + ")"));
  if (read.entries.empty() || read.entries.back().kind != undo_journal::kEnd)
    throw Error(Unusable(record_dir, "is not complete (an interrupted run, or damage)"));
  return std::move(read.entries);
}

// Lays the bytes [start, end) of a journal over the pieces, in place of what they held.
void Paint(std::map<std::int64_t, FileBeforeRuns::Piece>& pieces,
           const FileBeforeRuns::Piece& piece) {
  // A piece that starts before the new one and reaches into it is cut to end at piece.start. If it
  // also runs past piece.end, its rest is kept as a tail whose offset moves by the bytes skipped:
  // old [0,100) at 500 and new [40,60) leave [0,40) at 500 and [60,100) at 560.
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
  // Pieces that start inside the new one are dropped. Only one can run past its end, since none
  // overlap, and that one keeps its part after piece.end.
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
    const std::string journal_path = JoinPath(*record, undo_journal::kJournalName);
    std::error_code error;
    if (!fs::is_regular_file(NativePath(journal_path), error))
      throw Error(Unusable(*record, "has no journal"));
    auto journal = std::make_unique<FileStream>(journal_path, FileStream::Mode::Read);
    const std::vector<undo_journal::JournalEntry> entries = ReadEntries(*journal, *record);
    // Pieces store this index, and the push_back right after it keeps journals_ in step.
    const int index = static_cast<int>(journals_.size());
    journals_.push_back(std::move(journal));
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      const undo_journal::JournalEntry& entry = *it;
      if (entry.kind != undo_journal::kArea && entry.kind != undo_journal::kWhole &&
          entry.kind != undo_journal::kAbsent && entry.kind != undo_journal::kSizeAfter)
        continue;
      // Taken before operator[] inserts the path.
      const bool newly_seen = !found.count(entry.path);
      FileBeforeRuns& file = found[entry.path];
      if (entry.kind == undo_journal::kSizeAfter) {
        // The newest run's end is what the file must still be.
        if (newly_seen) {
          // A negative b means the file was missing after the run.
          file.size_after_runs = entry.b < 0 ? std::nullopt : std::optional<std::int64_t>(entry.b);
          file.modified_after_runs = entry.a;
        }
        continue;
      }
      file.size_known = true;
      if (entry.kind == undo_journal::kArea) {
        file.size_before = entry.b;
        // An area entry without bytes still sets the size before.
        if (entry.data_count > 0)
          Paint(file.pieces, {entry.a, entry.a + entry.data_count, index, entry.data_position});
      } else if (entry.kind == undo_journal::kWhole) {
        const std::string kept = JoinPath(*record, undo_journal::KeptName(entry.a));
        if (!fs::is_regular_file(NativePath(kept), error))
          throw Error(Unusable(*record, "has lost the kept file of " + entry.path));
        file.base = FileBeforeRuns::Base::Kept;
        file.kept_path = kept;
        file.size_before = entry.b;
        // Pieces from later entries lie over a base that this entry replaces, so they go; areas
        // met after this one paint over the kept file.
        file.pieces.clear();
      } else {
        file.base = FileBeforeRuns::Base::Absent;
        file.size_before = 0;
        file.pieces.clear();
      }
    }
  }
  for (auto& [path, file] : found) {
    // A path seen only in size-after entries never learned its earlier size.
    if (!file.size_known)
      throw Error(Unusable(JoinPath(target_dir, kUndoDirName),
                           "does not tell the size " + path + " had before"));
    // owner_ lasts across AddTarget calls, so a path that two targets changed is refused rather
    // than merged.
    const auto [owner, fresh] = owner_.emplace(path, target_dir);
    if (!fresh)
      throw Error(path + " was changed by insertion runs into two target folders, " +
                  owner->second + " and " + target_dir + "; make a patch from one of them.");
    files_.emplace(path, std::move(file));
  }
}

}  // namespace quorrin
