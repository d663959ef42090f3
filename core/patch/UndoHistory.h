#pragma once
// What the undo records of the insertion runs into a target directory say about the game files
// they changed, read for making a patch: where each changed file came from, so that the bytes
// it held before the first run can be read without putting anything back. The records are only
// read; nothing here writes or removes them.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/FileStream.h"

namespace quorrin {

// One changed game file: its contents before the first recorded run are "base" (the file as
// it is now, a file the record kept, or nothing), with the recorded areas laid over it, cut or
// stretched to size_before.
struct FileBeforeRuns {
  enum class Base { Current, Kept, Absent };
  Base base = Base::Current;
  std::string kept_path;  // for Base::Kept
  std::int64_t size_before = 0;
  bool size_known = false;                      // some entry told the size before
  std::optional<std::int64_t> size_after_runs;  // what the last run left (nullopt: missing)
  std::int64_t modified_after_runs = 0;         // its time of last write then (0: not recorded)
  // Bytes of the file before the runs, each taken from a journal, none overlapping.
  struct Piece {
    std::int64_t start = 0;
    std::int64_t end = 0;
    int journal = 0;
    std::int64_t journal_offset = 0;  // of the byte at start
  };
  std::map<std::int64_t, Piece> pieces;  // by start
};

class UndoHistory {
 public:
  // Reads every record of target_dir's undo store, oldest first. Raises Error naming the record
  // when one is damaged or was left by an interrupted run.
  void AddTarget(const std::string& target_dir);
  bool Empty() const { return files_.empty(); }
  // The changed files by absolute path.
  const std::map<std::string, FileBeforeRuns>& Files() const { return files_; }
  // The journal a piece names, open for reading.
  FileStream& Journal(int index) { return *journals_.at(static_cast<std::size_t>(index)); }

 private:
  std::vector<std::unique_ptr<FileStream>> journals_;
  std::map<std::string, FileBeforeRuns> files_;
  std::map<std::string, std::string> owner_;  // file -> the target whose records changed it
};

}  // namespace quorrin
