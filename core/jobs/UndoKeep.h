#pragma once
// What the undo records of a target directory hold, and forgetting all but the newest of them
// without losing the way back to the untouched game: the forgotten records are folded into one
// record that keeps the original bytes of everything they changed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorrin {

struct UndoRecordInfo {
  enum class State { Complete, Interrupted, Damaged };

  std::string dir;
  std::string number;  // the record's number, as its directory names it
  State state = State::Complete;
  std::string damage;                   // why, for a damaged record
  std::vector<std::string> game_files;  // the files it brings back, as far as it can be read
  std::int64_t bytes = 0;               // its journal and kept files on the disk
  std::int64_t runs = 1;                // the insertion runs it undoes (more once folded)
  std::int64_t when = 0;                // seconds since 1970 (UTC) of its last write
};

// The records of target_dir, newest first. Never raises for a damaged record: it is described
// as damaged.
std::vector<UndoRecordInfo> DescribeUndoRecords(const std::string& target_dir);

// A record's state in words: "complete", "complete, 3 runs folded", "interrupted",
// "damaged (why)".
std::string UndoStateText(const UndoRecordInfo& record);

// The game files by name, the first few of them, as a scanned game has hundreds:
// "5 game files: a.wga, b.wga, c.wga, ... (2 more)".
std::string GameFilesText(const std::vector<std::string>& files);

// The bytes all records of target_dir hold on the disk.
std::int64_t UndoRecordsSize(const std::string& target_dir);

struct KeepReport {
  // Set when nothing was done because it would lose something only --force may lose: what.
  std::vector<std::string> refused;
  std::vector<std::string> lines;  // what was done, one sentence each
  std::int64_t bytes_before = 0;
  std::int64_t bytes_after = 0;
};

// Keeps the newest keep records as they are and folds the older ones into one record, named as
// the newest of them, that undoes them all at once: undo still steps back through the kept
// records and then to the game as it was before the oldest record. No game file is touched. A
// record left by an interrupted run is never folded (an insertion run or undo rolls it back):
// it and everything newer is kept. A damaged record cannot be folded; the records up to it are
// only deleted with force, and are otherwise named in refused, with nothing changed. The new
// record is written and synced beside the old ones before they are removed, so that a crash
// leaves either the old records or the folded one.
KeepReport KeepUndoRecords(const std::string& target_dir, std::size_t keep, bool force);

}  // namespace quorrin
