/*
 * Describes the undo records of a target and shrinks them on request. DescribeRecord reads one
 * record's journal for its state, game files and size. KeepUndoRecords takes the records oldest
 * first and marks all but the newest keep to forget, stopping at an interrupted one. It deletes up
 * to a damaged record only when forced, and folds the rest into one record. FoldRecords plans each
 * game file's changes from every journal before FoldWriter writes the folded journal under a
 * temporary name, which a rename then puts in place.
 */
#include "jobs/UndoKeep.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "common/CountText.h"
#include "common/DirectoryListing.h"
#include "common/Errors.h"
#include "common/FileSync.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "common/RemoveTree.h"
#include "jobs/UndoJournal.h"
#include "jobs/UndoStore.h"

namespace quorrin {

namespace fs = std::filesystem;
using namespace undo_journal;

namespace {

bool IsChange(char kind) {
  return kind == kArea || kind == kWhole || kind == kAbsent;
}

std::int64_t DirectoryBytes(const std::string& dir) {
  std::int64_t bytes = 0;
  for (const DirectoryEntry& entry : ListDirectory(dir)) bytes += entry.size;
  return bytes;
}

std::int64_t SecondsOf(fs::file_time_type time) {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::file_clock::to_sys(time).time_since_epoch())
      .count();
}

// The record's number: its directory's name up to a suffix of a fold.
std::string NumberOf(const std::string& dir) {
  const std::string name = FileNamePart(dir);
  const std::size_t dot = name.find('.');
  // Example: a directory named 12.x gives 12, and a name with no dot is used whole.
  return dot == std::string::npos ? name : name.substr(0, dot);
}

UndoRecordInfo DescribeRecord(const std::string& dir) {
  UndoRecordInfo info;
  info.dir = dir;
  info.number = NumberOf(dir);
  info.bytes = DirectoryBytes(dir);
  const std::string journal_path = JoinPath(dir, kJournalName);
  std::error_code error;
  // The journal's time is used when it exists, else the directory's. If the time cannot be read,
  // when stays unset.
  const auto time = fs::last_write_time(
      SystemPath(fs::exists(SystemPath(journal_path), error) ? journal_path : dir), error);
  if (!error) info.when = SecondsOf(time);
  if (!fs::is_regular_file(SystemPath(journal_path), error)) {
    // Made, then killed before its journal existed: a run that changed nothing yet.
    if (fs::is_empty(SystemPath(dir), error)) {
      info.state = UndoRecordInfo::State::Interrupted;
    } else {
      info.state = UndoRecordInfo::State::Damaged;
      info.damage = "its journal is missing";
    }
    return info;
  }
  try {
    FileStream journal(journal_path, FileStream::Mode::Read);
    const Journal read = ReadJournal(journal);
    std::set<std::string> seen;
    for (const JournalEntry& entry : read.entries) {
      if (entry.kind == kFolded) info.runs = std::max<std::int64_t>(entry.a, 1);
      if (IsChange(entry.kind) && seen.insert(entry.path).second)
        info.game_files.push_back(entry.path);
      // Each kWhole entry needs its kept file in the record. When several are missing, the last
      // one found is named, and journal damage below overrides it.
      if (entry.kind == kWhole &&
          !fs::is_regular_file(NativePath(JoinPath(dir, KeptName(entry.a))), error))
        info.damage = "the kept file " + KeptName(entry.a) + " of " + entry.path + " is missing";
    }
    if (!read.damage.empty()) info.damage = read.damage;
    // Damage comes first. Otherwise only a journal whose last whole entry is kEnd is complete, and
    // one that ends earlier, empty included, is interrupted.
    info.state = !info.damage.empty() ? UndoRecordInfo::State::Damaged
                 : !read.entries.empty() && read.entries.back().kind == kEnd
                     ? UndoRecordInfo::State::Complete
                     : UndoRecordInfo::State::Interrupted;
  } catch (const std::exception& e) {
    // A journal that cannot be opened or read counts as damaged, with the error's text as the
    // reason.
    info.state = UndoRecordInfo::State::Damaged;
    info.damage = e.what();
  }
  return info;
}

// Byte ranges [begin, end) already saved for a file, kept apart and merged.
class Coverage {
 public:
  // The parts of [begin, end) not yet covered, in order.
  std::vector<std::pair<std::int64_t, std::int64_t>> Uncovered(std::int64_t begin,
                                                               std::int64_t end) const {
    // ranges_ maps each begin to its end, and the ranges do not overlap. The range starting at or
    // before begin may already cover it, so the scan starts past its end. Example: with [0,10) and
    // [20,30) saved, Uncovered(5,25) gives [10,20).
    std::vector<std::pair<std::int64_t, std::int64_t>> parts;
    std::int64_t at = begin;
    auto it = ranges_.upper_bound(begin);
    if (it != ranges_.begin()) at = std::max(at, std::prev(it)->second);
    while (at < end) {
      if (it == ranges_.end() || it->first >= end) {
        parts.emplace_back(at, end);
        break;
      }
      if (it->first > at) parts.emplace_back(at, it->first);
      at = std::max(at, it->second);
      ++it;
    }
    return parts;
  }

  // Merges every range that overlaps or touches, so no two stored ranges meet. Example: adding
  // [10,20) to [0,10) and [20,30) leaves one range, [0,30).
  void Add(std::int64_t begin, std::int64_t end) {
    if (begin >= end) return;
    auto it = ranges_.upper_bound(begin);
    if (it != ranges_.begin() && std::prev(it)->second >= begin) {
      --it;
      begin = it->first;
      end = std::max(end, it->second);
      it = ranges_.erase(it);
    }
    while (it != ranges_.end() && it->first <= end) {
      end = std::max(end, it->second);
      it = ranges_.erase(it);
    }
    ranges_.emplace(begin, end);
  }

 private:
  std::map<std::int64_t, std::int64_t> ranges_;
};

// How the changes of one game file go into the folded record.
struct FilePlan {
  char first = 0;  // the kind of the file's earliest change
  // Replaced whole or removed after areas were overwritten: every change is copied as it is.
  bool as_is = false;
  std::int64_t original_size = 0;  // before the earliest change, for areas
  bool started = false;            // its first entry is written
  Coverage saved;
};

// One source record: its journal stream, a reader over that stream for copying area data, and its
// entries.
struct SourceRecord {
  std::string dir;
  FileStream journal;
  std::unique_ptr<BufferedFileReader> reader;
  std::vector<JournalEntry> entries;
};

// Builds the folded record. The constructor makes the directory and writes the header. Entries
// follow in call order, and kept files are numbered from 0 in the order Whole is called.
class FoldWriter {
 public:
  explicit FoldWriter(std::string dir) : dir_(std::move(dir)) {
    std::error_code error;
    // create_directory returns false with no error when the directory exists; that case is raised
    // as file_exists, so an existing directory is never reused.
    if (!fs::create_directory(SystemPath(dir_), error) || error)
      ThrowFailure(FileFailure::Create, dir_,
                   error ? error : std::make_error_code(std::errc::file_exists));
    journal_path_ = JoinPath(dir_, kJournalName);
    journal_ = FileStream(journal_path_, FileStream::Mode::Create);
    journal_.SetBufferSize(1 << 20);
    journal_.Write(std::string(kJournalHeader));
  }

  void Entry(char kind, const std::string& path, std::int64_t a, std::int64_t b) {
    WriteJournalEntry(journal_, kind, path, a, b, nullptr, 0, 0);
  }
  void Area(const std::string& path, std::int64_t offset, std::int64_t size_before,
            SourceRecord& source, std::int64_t data_position, std::int64_t count) {
    WriteJournalEntry(journal_, kArea, path, offset, size_before, source.reader.get(),
                      data_position, count);
  }
  // The kept file of entry in source, under a number of this record.
  void Whole(const JournalEntry& entry, const SourceRecord& source) {
    const std::int64_t number = kept_count_++;
    const std::string from = JoinPath(source.dir, KeptName(entry.a));
    const std::string to = JoinPath(dir_, KeptName(number));
    // Only copies are remembered, for Finish to sync.
    if (KeepFile(from, to)) copied_.push_back(to);
    Entry(kWhole, entry.path, number, entry.b);
  }

  // Everything on the disk, the journal dated as the newest record folded into it.
  void Finish(fs::file_time_type when) {
    // Writes kEnd first, so the record reads as complete. Then the journal, the copies and the
    // directory are synced, and the journal's time is set to the newest source's, with a failure
    // there ignored.
    Entry(kEnd, "", 0, 0);
    journal_.Close();
    SyncFile(journal_path_);
    for (const std::string& kept : copied_) SyncFile(kept);
    std::error_code ignored;
    fs::last_write_time(SystemPath(journal_path_), when, ignored);
    SyncDirectory(dir_);
  }

 private:
  std::string dir_;
  std::string journal_path_;
  FileStream journal_;
  std::int64_t kept_count_ = 0;
  std::vector<std::string> copied_;
};

// Writes into dir one record that undoes the complete records of dirs (oldest first) at once:
// the earliest saved bytes of every area any of them overwrote, the earliest kept version of
// every file replaced whole, the sizes the newest left. Area bytes past a file's size before
// the earliest change are dropped: undo cuts the file to that size anyway.
void FoldRecords(const std::vector<std::string>& dirs, const std::string& dir) {
  // sources is sized once before filling, so the streams that the readers refer to do not move.
  std::vector<SourceRecord> sources(dirs.size());
  std::int64_t runs = 0;
  fs::file_time_type newest = fs::file_time_type::min();
  std::map<std::string, FilePlan> plans;
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    SourceRecord& source = sources[i];
    source.dir = dirs[i];
    const std::string journal_path = JoinPath(source.dir, kJournalName);
    source.journal = FileStream(journal_path, FileStream::Mode::Read);
    Journal read = ReadJournal(source.journal);
    // A damaged, empty or unfinished source stops the fold before its directory is made.
    if (!read.damage.empty() || read.entries.empty() || read.entries.back().kind != kEnd)
      throw Error("The undo record " + source.dir + " cannot be folded: it is not complete");
    source.entries = std::move(read.entries);
    source.reader = std::make_unique<BufferedFileReader>(source.journal, 1 << 20);
    std::error_code error;
    // With an error_code, a time that cannot be read comes back as the minimum, so it never raises
    // newest.
    newest = std::max(newest, fs::last_write_time(SystemPath(journal_path), error));
    std::int64_t record_runs = 1;
    for (const JournalEntry& entry : source.entries) {
      if (entry.kind == kFolded) record_runs = std::max<std::int64_t>(entry.a, 1);
      if (!IsChange(entry.kind)) continue;
      FilePlan& plan = plans[entry.path];
      // The first change seen for a path, oldest record first, sets its plan, and b becomes the
      // size to cut back to. A later whole replacement or removal after an area switches the file
      // to as_is.
      if (plan.first == 0) {
        plan.first = entry.kind;
        plan.original_size = entry.b;
      } else if (plan.first == kArea && entry.kind != kArea) {
        plan.as_is = true;
      }
    }
    runs += record_runs;
  }

  FoldWriter out(dir);
  // The sources' runs are summed, and a folded source counts its own total. Example: a plain
  // record plus one that folded 3 runs gives 4.
  out.Entry(kFolded, "", runs, 0);
  // The newest folded run's end of each file: its time of last write and size.
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> ends;
  std::set<std::string> temporaries;
  for (SourceRecord& source : sources) {
    for (const JournalEntry& entry : source.entries) {
      if (entry.kind == kSizeAfter) {
        // Later records overwrite earlier ones, so the newest size after is what remains.
        ends[entry.path] = {entry.a, entry.b};
      } else if (entry.kind == kTemporary) {
        if (temporaries.insert(entry.path).second) out.Entry(kTemporary, entry.path, 0, 0);
      } else if (IsChange(entry.kind)) {
        FilePlan& plan = plans[entry.path];
        // In as_is mode every change from every record is copied in order, with its own numbers.
        if (plan.as_is) {
          if (entry.kind == kWhole) out.Whole(entry, source);
          if (entry.kind == kAbsent) out.Entry(kAbsent, entry.path, 0, 0);
          if (entry.kind == kArea)
            out.Area(entry.path, entry.a, entry.b, source, entry.data_position, entry.data_count);
        } else if (entry.kind == kWhole && !plan.started) {
          // A file first replaced whole, or first absent, keeps only that first entry.
          out.Whole(entry, source);
        } else if (entry.kind == kAbsent && !plan.started) {
          out.Entry(kAbsent, entry.path, 0, 0);
        } else if (entry.kind == kArea && plan.first == kArea) {
          // The earliest entry of a file carries the size undo cuts it back to.
          const std::int64_t end = std::min(entry.a + entry.data_count, plan.original_size);
          const auto parts = plan.saved.Uncovered(entry.a, end);
          // A first area with nothing new to save still writes one entry with no data, so that the
          // size to cut back to is recorded.
          if (parts.empty() && !plan.started) out.Entry(kArea, entry.path, 0, plan.original_size);
          for (const auto& [begin, part_end] : parts)
            out.Area(entry.path, begin, plan.original_size, source,
                     entry.data_position + (begin - entry.a), part_end - begin);
          plan.saved.Add(entry.a, end);
        }
        // Anything else changed a file whose earliest version is already kept whole, or that
        // did not exist: undo brings that back, and nothing later matters.
        plan.started = true;
      }
    }
  }
  // One size-after entry per file, taken from the newest record that named it.
  for (const auto& [path, end] : ends) out.Entry(kSizeAfter, path, end.first, end.second);
  out.Finish(newest);
}

std::string FileNames(const std::vector<std::string>& paths) {
  std::string names;
  for (const std::string& path : paths) names += (names.empty() ? "" : ", ") + path;
  return names.empty() ? std::string("none that can be read") : names;
}

std::string RecordRange(const std::vector<UndoRecordInfo>& records, std::size_t first,
                        std::size_t last) {
  return first == last ? "record " + records[first].number
                       : "records " + records[first].number + " to " + records[last].number;
}

std::vector<std::string> ChangedFiles(const std::vector<UndoRecordInfo>& records, std::size_t first,
                                      std::size_t last) {
  std::vector<std::string> files;
  std::set<std::string> seen;
  for (std::size_t i = first; i <= last; ++i)
    for (const std::string& file : records[i].game_files)
      if (seen.insert(file).second) files.push_back(file);
  return files;
}

}  // namespace

std::vector<UndoRecordInfo> DescribeUndoRecords(const std::string& target_dir) {
  std::vector<UndoRecordInfo> records;
  const std::vector<std::string> dirs = UndoRecordDirs(target_dir);
  // The directories are walked backwards, newest first, which KeepUndoRecords reverses to oldest
  // first.
  for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) records.push_back(DescribeRecord(*it));
  return records;
}

std::string GameFilesText(const std::vector<std::string>& files) {
  constexpr std::size_t kNamed = 3;
  // At most three names are shown, then a count of the rest. Example: five files name the first
  // three and add ", ... (2 more)".
  std::string text = Counted(files.size(), "game file", "game files");
  for (std::size_t i = 0; i < files.size() && i < kNamed; ++i)
    text += (i == 0 ? ": " : ", ") + FileNamePart(files[i]);
  if (files.size() > kNamed) text += ", ... (" + std::to_string(files.size() - kNamed) + " more)";
  return text;
}

std::string UndoStateText(const UndoRecordInfo& record) {
  switch (record.state) {
    case UndoRecordInfo::State::Complete:
      return record.runs > 1 ? "complete, " + std::to_string(record.runs) + " runs folded"
                             : "complete";
    case UndoRecordInfo::State::Interrupted:
      return "interrupted";
    case UndoRecordInfo::State::Damaged:
      return "damaged (" + record.damage + ")";
  }
  return {};
}

std::int64_t UndoRecordsSize(const std::string& target_dir) {
  std::int64_t bytes = 0;
  for (const std::string& dir : UndoRecordDirs(target_dir)) bytes += DirectoryBytes(dir);
  return bytes;
}

KeepReport KeepUndoRecords(const std::string& target_dir, std::size_t keep, bool force) {
  KeepReport report;
  // An interrupted fold is finished first, so the listing below sees the store after it.
  FinishInterruptedFold(target_dir);
  std::vector<UndoRecordInfo> records = DescribeUndoRecords(target_dir);
  std::reverse(records.begin(), records.end());  // oldest first from here on
  for (const UndoRecordInfo& record : records) report.bytes_before += record.bytes;
  report.bytes_after = report.bytes_before;

  // The records to forget: all but the newest keep, up to the first an interrupted run left.
  std::size_t forget = records.size() > keep ? records.size() - keep : 0;
  for (std::size_t i = 0; i < forget; ++i) {
    if (records[i].state != UndoRecordInfo::State::Interrupted) continue;
    report.lines.push_back("Record " + records[i].number +
                           " was left by an interrupted insertion run; it is kept with every "
                           "record after it (undo or the next insertion run rolls it back).");
    forget = i;
  }
  // The newest damaged record among those to forget sets how far deletion must reach, because a
  // fold cannot pass it.
  std::optional<std::size_t> damaged;
  for (std::size_t i = 0; i < forget; ++i)
    if (records[i].state == UndoRecordInfo::State::Damaged) damaged = i;

  std::size_t fold_from = 0;
  if (damaged) {
    const std::string range = RecordRange(records, 0, *damaged);
    const std::string files = FileNames(ChangedFiles(records, 0, *damaged));
    // Without force nothing is removed, and the refusal says which files would lose their way
    // back.
    if (!force) {
      report.refused.push_back(
          "Record " + records[*damaged].number + " is damaged (" + records[*damaged].damage +
          ") and cannot be folded: forgetting " + range +
          " would lose the way back to the game as it was before them, for these game files: " +
          files + ". Nothing was changed.");
      return report;
    }
    // Removes every record up to and including the damaged one, and the fold starts after it.
    for (std::size_t i = 0; i <= *damaged; ++i) {
      std::error_code error;
      if (!RemoveTree(records[i].dir, &error))
        ThrowFailure(FileFailure::Remove, records[i].dir, error);
    }
    SyncDirectory(UndoStoreDir(target_dir));
    report.lines.push_back("Deleted " + range + " (record " + records[*damaged].number +
                           " is damaged): these game files can no longer go back to the game as "
                           "it was before them: " +
                           files + ".");
    fold_from = *damaged + 1;
  }

  // Folding needs two records or more; a single record left to forget stays as it is. After a
  // deletion, no "Nothing to forget" line is added.
  if (forget >= fold_from + 2) {
    std::vector<std::string> dirs;
    std::int64_t bytes = 0;
    for (std::size_t i = fold_from; i < forget; ++i) {
      dirs.push_back(records[i].dir);
      bytes += records[i].bytes;
    }
    // The fold takes the newest folded record's number, and is built first under kFoldingSuffix so
    // that a failure removes only that directory.
    const std::string newest = records[forget - 1].number;
    const std::string folding = JoinPath(UndoStoreDir(target_dir), newest + kFoldingSuffix);
    try {
      FoldRecords(dirs, folding);
    } catch (...) {
      RemoveTree(folding);
      throw;
    }
    // Complete and on the disk: from this rename on, the folded record stands for the others.
    const std::string folded = JoinPath(UndoStoreDir(target_dir), newest + kFoldedSuffix);
    std::error_code error;
    if (!RenameReplacing(folding, folded, &error)) ThrowFailure(FileFailure::Create, folded, error);
    SyncDirectory(UndoStoreDir(target_dir));
    // The same step that opened this call runs again now that the folded record is in place,
    // before any sizes are measured.
    FinishInterruptedFold(target_dir);
    const std::int64_t now = DirectoryBytes(JoinPath(UndoStoreDir(target_dir), newest));
    report.lines.push_back(
        "Folded " + RecordRange(records, fold_from, forget - 1) + " into record " + newest +
        ", which brings the game files they changed back as they were before them: " +
        std::to_string(now) + " bytes where they held " + std::to_string(bytes) + ".");
  } else if (!damaged) {
    report.lines.push_back("Nothing to forget: " + Counted(records.size(), "record", "records") +
                           " in " + UndoStoreDir(target_dir) + ".");
  }
  // The size after is measured again from the disk, so it counts the deletions and the fold
  // together.
  report.bytes_after = UndoRecordsSize(target_dir);
  return report;
}

}  // namespace quorrin
