#include "jobs/UndoStore.h"

#include <algorithm>
#include <filesystem>

#include "common/PathText.h"
#include "session/JobSession.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

std::string StoreDir(const std::string& target_dir) {
  return JoinPath(target_dir, kUndoDirName);
}

// Record directories are named by their run's number, so that they sort as they were made.
std::optional<std::uint64_t> RecordNumber(const std::string& name) {
  if (name.empty() || name.size() > 18 ||
      !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoull(name);
}

std::string RecordName(std::uint64_t number) {
  std::string name = std::to_string(number);
  return std::string(name.size() < 6 ? 6 - name.size() : 0, '0') + name;
}

std::string RollBackLine(const std::string& target, const RollBackReport& report) {
  return "An interrupted insertion run into " + target +
         " was rolled back first: " + std::to_string(report.files_restored) +
         " game files restored.";
}

}  // namespace

std::vector<std::string> UndoRecordDirs(const std::string& target_dir) {
  std::vector<std::pair<std::uint64_t, std::string>> found;
  std::error_code error;
  for (fs::directory_iterator it(StoreDir(target_dir), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (auto number = RecordNumber(name); number && it->is_directory(error))
      found.emplace_back(*number, it->path().string());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> dirs;
  for (auto& [number, dir] : found) dirs.push_back(std::move(dir));
  return dirs;
}

std::string NextUndoRecordDir(const std::string& target_dir) {
  const std::vector<std::string> dirs = UndoRecordDirs(target_dir);
  const std::uint64_t next =
      dirs.empty() ? 1 : RecordNumber(fs::path(dirs.back()).filename().string()).value_or(0) + 1;
  return JoinPath(StoreDir(target_dir), RecordName(next));
}

std::optional<RollBackReport> UndoLastInsertion(const std::string& target_dir) {
  const std::vector<std::string> dirs = UndoRecordDirs(target_dir);
  if (dirs.empty()) return std::nullopt;
  return RollBackUndoRecord(dirs.back());
}

RecordedInsertion::RecordedInsertion(JobSession& session) : session_(session) {
  std::error_code error;
  const fs::path absolute = fs::absolute(session.TargetDir, error);
  target_ = error ? session.TargetDir : absolute.lexically_normal().string();
  // Like a hot journal: whatever a killed run changed goes back before anything else happens.
  const std::vector<std::string> dirs = UndoRecordDirs(target_);
  if (!dirs.empty() && !UndoRecordIsComplete(dirs.back())) {
    const RollBackReport report = RollBackUndoRecord(dirs.back());
    session.Status.AddResult(RollBackLine(target_, report));
    for (const std::string& warning : report.warnings) session.Status.AddResult(warning);
  }
  record_ = std::make_unique<UndoRecord>(NextUndoRecordDir(target_));
  session.Journal = record_.get();
}

RecordedInsertion::~RecordedInsertion() {
  try {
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
  const std::unique_ptr<UndoRecord> record = std::move(record_);
  // A run that changed nothing leaves nothing to undo, so that undo steps back to a run that did.
  if (record->Empty()) {
    const std::string dir = record->Dir();
    RollBackUndoRecord(dir);
    if (report) session_.Status.AddResult("No game file was changed; no undo record kept.");
    return;
  }
  record->Complete();
  if (report)
    session_.Status.AddResult("Undo record: " + std::to_string(record->Size()) + " bytes in " +
                              record->Dir() + " (quorrin-cli undo --target " + target_ +
                              " restores the game files).");
}

}  // namespace quorrin
