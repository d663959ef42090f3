#pragma once
// The undo records of the insertion runs into one target directory, in TARGET/.quorrin-undo,
// one numbered directory per run, and the record an insertion run keeps while it runs.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jobs/UndoRecord.h"

namespace quorrin {

class JobSession;

inline constexpr const char* kUndoDirName = ".quorrin-undo";

// The directory that holds the records of target_dir.
std::string UndoStoreDir(const std::string& target_dir);

// The record directories of target_dir, oldest first. A folded record that is complete but
// not yet in its place (NNNNNN.fold: a crash stopped the folding) stands for the records it
// replaces.
std::vector<std::string> UndoRecordDirs(const std::string& target_dir);

// The name of a complete folded record waiting to replace the records up to its number, and of
// one being written.
inline constexpr const char* kFoldedSuffix = ".fold";
inline constexpr const char* kFoldingSuffix = ".folding";

// Puts a complete folded record in place of the records it replaces, when a crash stopped that,
// and removes a folded record that was never completed. Every change to the records starts here.
void FinishInterruptedFold(const std::string& target_dir);

// The directory for the record of the next run into target_dir.
std::string NextUndoRecordDir(const std::string& target_dir);

// Rolls back the most recent run into target_dir; nullopt when there is none to undo.
std::optional<RollBackReport> UndoLastInsertion(const std::string& target_dir);

// What an undo into target did, as one line: "Undid the last insertion run into ...".
std::string UndoneLine(const std::string& target_dir, const RollBackReport& report);

// Tells in the session's results when the last record of its target is an interrupted run's,
// which the next run or undo rolls back first. Changes nothing: a check's part.
void ReportInterruptedInsertion(JobSession& session);

// The record of one insertion run, from before its first change to its end: rolls back a run
// into the same target that was interrupted, opens a new record and hands it to the session as
// its Journal. Finish completes it, says in the results what it holds and names it in the
// session's Outcome; a record left without Finish (an error ended the run) is completed all the
// same, so that undo can bring the game files back.
class RecordedInsertion {
 public:
  explicit RecordedInsertion(JobSession& session);
  ~RecordedInsertion();
  RecordedInsertion(const RecordedInsertion&) = delete;
  RecordedInsertion& operator=(const RecordedInsertion&) = delete;

  void Finish();

 private:
  void Close(bool report);

  JobSession& session_;
  std::string target_;
  std::unique_ptr<UndoRecord> record_;
};

}  // namespace quorrin
