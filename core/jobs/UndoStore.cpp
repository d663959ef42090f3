/*
 * Keeps the undo records of the insertion runs into one target folder, each in a numbered folder
 * of its own, and joins them with the interrupted folds and runs a crash can leave behind.
 * ListStore sorts the store's folders into plain records, the highest finished fold and unfinished
 * folds. UndoRecordDirs, NextUndoRecordDir and the undo and check functions read that listing.
 * FinishInterruptedFold runs before any change, so a crash in the middle of a fold is settled
 * before records are read or written. RecordedInsertion owns the record of one run and lends it to
 * the session as its Journal until Close takes it back.
 */
#include "jobs/UndoStore.h"

#include <algorithm>
#include <filesystem>

#include "common/CountText.h"
#include "common/DirectoryListing.h"
#include "common/Errors.h"
#include "common/FileSync.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "common/RemoveTree.h"
#include "session/JobSession.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

// Record directories are named by their run's number, so that they sort as they were made.
std::optional<std::uint64_t> RecordNumber(const std::string& name) {
  // The limit of 18 digits keeps every accepted number below 10^18, so stoull cannot overflow; a
  // name that is empty or has any non-digit is not a record.
  if (name.empty() || name.size() > 18 ||
      !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoull(name);
}

std::string RecordName(std::uint64_t number) {
  std::string name = std::to_string(number);
  // Pads to six digits, so 7 becomes "000007". A number of seven or more digits keeps its full
  // length, and ListStore still orders the records by number, not by name.
  return std::string(name.size() < 6 ? 6 - name.size() : 0, '0') + name;
}

std::string RollBackLine(const std::string& target, const RollBackReport& report) {
  return "An interrupted insertion run into " + target +
         " was rolled back first: " + Counted(report.files_restored, "game file", "game files") +
         " restored.";
}

// The number of a record directory named with suffix, or nothing.
std::optional<std::uint64_t> SuffixedNumber(const std::string& name, const std::string& suffix) {
  // The name needs at least one character before the suffix: "000003.fold" gives 3, while ".fold"
  // alone gives nothing.
  if (name.size() <= suffix.size() ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return std::nullopt;
  return RecordNumber(name.substr(0, name.size() - suffix.size()));
}

struct StoreListing {
  std::vector<std::pair<std::uint64_t, std::string>> records;   // sorted by number
  std::optional<std::pair<std::uint64_t, std::string>> folded;  // the highest complete fold
  std::vector<std::string> folding;                             // never completed
};

StoreListing ListStore(const std::string& target_dir) {
  StoreListing listing;
  const std::string store = UndoStoreDir(target_dir);
  for (const DirectoryEntry& entry : ListDirectory(store)) {
    const std::string& name = entry.name;
    if (!entry.directory) continue;
    if (auto number = RecordNumber(name)) {
      listing.records.emplace_back(*number, JoinPath(store, name));
    } else if (auto fold = SuffixedNumber(name, kFoldedSuffix)) {
      // Only the fold with the highest number is kept. Every ".folding" folder is collected, since
      // each one is unfinished and gets removed.
      if (!listing.folded || listing.folded->first < *fold)
        listing.folded.emplace(*fold, JoinPath(store, name));
    } else if (SuffixedNumber(name, kFoldingSuffix)) {
      listing.folding.push_back(JoinPath(store, name));
    }
  }
  std::sort(listing.records.begin(), listing.records.end());
  return listing;
}

}  // namespace

std::string UndoStoreDir(const std::string& target_dir) {
  return JoinPath(target_dir, kUndoDirName);
}

std::vector<std::string> UndoRecordDirs(const std::string& target_dir) {
  StoreListing listing = ListStore(target_dir);
  std::vector<std::pair<std::uint64_t, std::string>> found;
  // The fold stands in for every record up to its number. With records 1, 2, 3 and 5 and fold 3,
  // the result is [3.fold, 5].
  if (listing.folded) found.push_back(*listing.folded);
  for (auto& record : listing.records)
    if (!listing.folded || record.first > listing.folded->first) found.push_back(record);
  std::vector<std::string> dirs;
  for (auto& [number, dir] : found) dirs.push_back(std::move(dir));
  return dirs;
}

std::string NextUndoRecordDir(const std::string& target_dir) {
  const StoreListing listing = ListStore(target_dir);
  std::uint64_t last = listing.folded ? listing.folded->first : 0;
  // Takes the highest of the fold's number and the newest record's, so an empty store gives 000001
  // and a pending fold 3 with record 5 gives 000006.
  if (!listing.records.empty()) last = std::max(last, listing.records.back().first);
  return JoinPath(UndoStoreDir(target_dir), RecordName(last + 1));
}

void FinishInterruptedFold(const std::string& target_dir) {
  const StoreListing listing = ListStore(target_dir);
  std::error_code error;
  for (const std::string& dir : listing.folding) {
    // Any failed removal throws at once, before the fold is moved, so the next call starts the
    // same recovery again.
    if (!RemoveTree(dir, &error)) ThrowFailure(FileFailure::Remove, dir, error);
  }
  if (!listing.folded) return;
  const auto& [number, fold_dir] = *listing.folded;
  // Oldest first: whatever a crash leaves, the fold stands for the records up to its number.
  for (const auto& [record_number, dir] : listing.records) {
    if (record_number > number) break;
    if (!RemoveTree(dir, &error)) ThrowFailure(FileFailure::Remove, dir, error);
  }
  // The removals are synced before the rename, so the fold cannot take its number while the old
  // records it replaces might still come back.
  SyncDirectory(UndoStoreDir(target_dir));
  const std::string final_dir = JoinPath(UndoStoreDir(target_dir), RecordName(number));
  if (!RenameReplacing(fold_dir, final_dir, &error))
    ThrowFailure(FileFailure::Create, final_dir, error);
  SyncDirectory(UndoStoreDir(target_dir));
}

std::optional<RollBackReport> UndoLastInsertion(const std::string& target_dir) {
  // The fold is settled first, so that the last folder listed is a real record and not a fold
  // still waiting to be moved.
  FinishInterruptedFold(target_dir);
  const std::vector<std::string> dirs = UndoRecordDirs(target_dir);
  if (dirs.empty()) return std::nullopt;
  return RollBackUndoRecord(dirs.back());
}

std::string UndoneLine(const std::string& target_dir, const RollBackReport& report) {
  // A report from an incomplete record names an interrupted run. Otherwise runs above 1 marks a
  // folded record, for example "last 3 insertion runs (folded into one record)".
  const std::string runs = !report.was_complete ? std::string("interrupted insertion run")
                           : report.runs > 1    ? "last " + std::to_string(report.runs) +
                                                   " insertion runs (folded into one record)"
                                             : std::string("last insertion run");
  return "Undid the " + runs + " into " + target_dir + ": " +
         Counted(report.files_restored, "game file", "game files") + " restored.";
}

namespace {

std::string TargetOf(const JobSession& session) {
  std::error_code error;
  const fs::path absolute = fs::absolute(NativePath(session.Inputs.TargetDir), error);
  // When the path cannot be made absolute, the target text is used as given, so the store path is
  // still built from something.
  return error ? session.Inputs.TargetDir : Utf8Path(absolute.lexically_normal());
}

// The record a run into target_dir left incomplete (it was killed, or the system went down),
// if the last one is.
std::optional<std::string> InterruptedRecord(const std::string& target_dir) {
  const std::vector<std::string> dirs = UndoRecordDirs(target_dir);
  // Only the newest record is checked, since any older record was complete when the next run
  // began.
  if (dirs.empty() || UndoRecordIsComplete(dirs.back())) return std::nullopt;
  return dirs.back();
}

}  // namespace

void ReportInterruptedInsertion(JobSession& session) {
  const std::string target = TargetOf(session);
  if (const std::optional<std::string> record = InterruptedRecord(target)) {
    session.Status.AddResult(
        "An earlier insertion run into " + target + " was interrupted; its undo record " + *record +
        " is incomplete, and the game files may hold part of its changes. The next run or "
        "undo into this folder rolls it back first; this check read the game files as they "
        "are now.");
  }
}

RecordedInsertion::RecordedInsertion(JobSession& session)
    : session_(session), target_(TargetOf(session)) {
  // The order matters: settle the fold, roll back an interrupted record, and only then pick the
  // next number, so the new record is numbered after everything already there.
  FinishInterruptedFold(target_);
  // Like a hot journal: whatever a killed run changed goes back before anything else happens.
  if (const std::optional<std::string> interrupted = InterruptedRecord(target_)) {
    const RollBackReport report = RollBackUndoRecord(*interrupted);
    session.Status.AddResult(RollBackLine(target_, report));
    for (const std::string& warning : report.warnings) session.Status.AddResult(warning);
  }
  record_ = std::make_unique<UndoRecord>(NextUndoRecordDir(target_));
  // The session holds a raw pointer to the record owned by record_. Close clears the pointer
  // before the record is released.
  session.Journal = record_.get();
}

RecordedInsertion::~RecordedInsertion() {
  try {
    // Exceptions are swallowed here because a destructor must not throw.
    Close(false);
  } catch (...) {
    // Left incomplete, the record is rolled back by the next run into this target.
  }
}

void RecordedInsertion::Finish() {
  Close(true);
}

void RecordedInsertion::Close(bool report) {
  session_.Journal = nullptr;
  if (!record_) return;
  // Moving record_ out makes a second Close a no-op, as when Finish runs and then the destructor.
  std::unique_ptr<UndoRecord> record = std::move(record_);
  // A run that changed nothing leaves nothing to undo, so that undo steps back to a run that did.
  if (record->Empty()) {
    const std::string dir = record->Dir();
    // Its journal is closed first: Windows deletes no file that is still open.
    record.reset();
    RollBackUndoRecord(dir);
    if (report) session_.Status.AddResult("No game file was changed; no undo record kept.");
    return;
  }
  record->Complete();
  // Outcome names the kept record even when report is false, as on the destructor's path.
  session_.Outcome.UndoRecordDir = record->Dir();
  if (report)
    session_.Status.AddResult("Undo record: " + std::to_string(record->Size()) + " bytes in " +
                              record->Dir() + " (quorrin-cli undo --target " + target_ +
                              " restores the game files).");
}

}  // namespace quorrin
