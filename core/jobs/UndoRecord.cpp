#include "jobs/UndoRecord.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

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

// Game files are named absolutely: the undo runs from wherever the user is.
std::string AbsolutePath(const std::string& path) {
  const std::string absolute = AbsolutePathOnDisk(path);
  // A link is kept pointing at its file; the file it names is what changes.
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(NativePath(absolute), error))) {
    fs::path resolved = fs::canonical(NativePath(absolute), error);
    if (!error) return Utf8Path(resolved);
  }
  return absolute;
}

std::string ParentOf(const std::string& path) {
  return Utf8Path(NativePath(path).parent_path());
}

std::string SizeText(std::optional<std::int64_t> size) {
  return size ? std::to_string(*size) + " bytes" : std::string("missing");
}

// Puts the kept file in place of path: linked (or copied) beside it, then renamed, so that
// the kept file stays in the record until the whole rollback is on the disk.
void RestoreWhole(const std::string& kept, const std::string& path) {
  CreateDirectoriesOf(path);
  const std::string temp = path + ".quorrin-undo.tmp";
  std::error_code error;
  fs::remove(SystemPath(temp), error);
  if (!MakeHardLink(kept, temp)) {
    error.clear();
    fs::copy_file(SystemPath(kept), SystemPath(temp), fs::copy_options::overwrite_existing, error);
    if (error) ThrowFailure(FileFailure::Create, path, error);
    SyncFile(temp);
  }
  const bool renamed = RenameReplacing(temp, path, &error);
  // Renaming a link over the file it names (a rollback run twice) leaves both names.
  std::error_code ignored;
  fs::remove(SystemPath(temp), ignored);
  if (!renamed) ThrowFailure(FileFailure::Create, path, error);
}

}  // namespace

UndoRecord::UndoRecord(std::string record_dir)
    : dir_(std::move(record_dir)), journal_path_(JoinPath(dir_, kJournalName)) {
  std::error_code error;
  const fs::path parent = SystemPath(dir_).parent_path();
  if (!fs::exists(parent, error)) {
    CreateDirectories(Utf8Path(parent));
    SyncDirectory(Utf8Path(parent.parent_path()));
  }
  if (!fs::create_directory(SystemPath(dir_), error) || error)
    ThrowFailure(FileFailure::Folder, dir_,
                 error ? error : std::make_error_code(std::errc::file_exists));
  journal_ = FileStream(journal_path_, FileStream::Mode::Create);
  // Entries of a few bytes each, many thousands of them for a pack of small files.
  journal_.SetBufferSize(1 << 20);
  journal_.Write(std::string(kJournalHeader));
  size_ = static_cast<std::int64_t>(kJournalHeader.size());
  journal_.Flush();
  SyncFile(journal_path_);
  SyncDirectory(dir_);
  SyncDirectory(Utf8Path(parent));
}

void UndoRecord::AppendEntry(char kind, const std::string& path, std::int64_t a, std::int64_t b,
                             BufferedFileReader* data, std::int64_t data_count) {
  if (!broken_.empty()) throw Error(broken_);
  try {
    // The data are the bytes of the area from its offset.
    size_ += WriteJournalEntry(journal_, kind, path, a, b, data, a, data_count);
  } catch (const std::exception& error) {
    // Part of the entry may be in the journal. As its last bytes they read as a torn tail;
    // followed by others, as damage that would keep the whole record from rolling back.
    broken_ = error.what();
    throw;
  }
}

void UndoRecord::BeforeReplace(const std::string& given) {
  const std::string path = AbsolutePath(given);
  touched_.insert(path);
  // Only the file as it was before the run counts; later versions of this run need no keeping.
  if (!kept_whole_.insert(path).second) return;
  const std::optional<std::int64_t> size = RegularFileSize(path);
  if (!size) {
    AppendEntry(kAbsent, path, 0, 0, nullptr, 0);
    return;
  }
  const std::int64_t number = kept_count_++;
  const std::string kept = JoinPath(dir_, KeptName(number));
  // A second name for the old file costs nothing, and the rename that replaces path leaves the
  // file itself alone. Across file systems it has to be a copy.
  if (KeepFile(path, kept)) unsynced_files_.push_back(kept);
  directory_unsynced_ = true;
  size_ += *size;
  AppendEntry(kWhole, path, number, *size, nullptr, 0);
}

void UndoRecord::BeforeOverwrite(FileStream& file, std::int64_t offset, std::int64_t count) {
  if (count <= 0) return;
  // A pack is told about once per entry: its absolute path is worked out once.
  if (file.Path() != last_given_) {
    last_given_ = file.Path();
    area_reader_.reset();
    last_absolute_ = AbsolutePath(last_given_);
  }
  const std::string& path = last_absolute_;
  touched_.insert(path);
  if (&file != area_file_ || !area_reader_) {
    area_file_ = &file;
    area_file_size_ = file.Size();
    area_reader_ = std::make_unique<BufferedFileReader>(file, 1 << 20);
  }
  try {
    AppendEntry(kArea, path, offset, area_file_size_, area_reader_.get(), count);
  } catch (...) {
    // The caller may close the stream before the record is synced.
    area_file_ = nullptr;
    area_reader_.reset();
    throw;
  }
}

void UndoRecord::AfterCreatingTemporary(const std::string& path) {
  AppendEntry(kTemporary, AbsolutePath(path), 0, 0, nullptr, 0);
  // Out of this process, so that a kill does not lose it; a power cut may, and costs a stray
  // file then, never a game file.
  journal_.Flush();
}

void UndoRecord::Sync() {
  if (!broken_.empty()) throw Error(broken_);
  area_file_ = nullptr;
  area_reader_.reset();
  journal_.Flush();
  SyncFile(journal_path_);
  for (const std::string& kept : unsynced_files_) SyncFile(kept);
  unsynced_files_.clear();
  if (directory_unsynced_) SyncDirectory(dir_);
  directory_unsynced_ = false;
}

void UndoRecord::Complete() {
  // The changes must be on the disk before the record says the run ended; a record that is
  // not complete is rolled back by the next run.
  try {
    if (!broken_.empty()) throw Error(broken_);
    std::set<std::string> directories;
    for (const std::string& path : touched_) {
      const std::optional<std::int64_t> size = RegularFileSize(path);
      if (size) SyncFile(path);
      directories.insert(ParentOf(path));
      // The time of the last write lets a patch tell a file changed since without reading it.
      AppendEntry(kSizeAfter, path, size ? FileModifiedTicks(path) : 0, size.value_or(-1), nullptr,
                  0);
    }
    for (const std::string& dir : directories) SyncDirectory(dir);
    AppendEntry(kEnd, "", 0, 0, nullptr, 0);
    Sync();
    journal_.Close();
  } catch (...) {
    // Closed, so that a rollback can remove the record (Windows removes no open file).
    area_file_ = nullptr;
    area_reader_.reset();
    journal_ = FileStream();
    throw;
  }
}

bool UndoRecordIsComplete(const std::string& record_dir) {
  const std::string journal_path = JoinPath(record_dir, kJournalName);
  if (!RegularFileSize(journal_path)) return false;
  FileStream journal(journal_path, FileStream::Mode::Read);
  const Journal read = ReadJournal(journal);
  return read.damage.empty() && !read.entries.empty() && read.entries.back().kind == kEnd;
}

RollBackReport RollBackUndoRecord(const std::string& record_dir) {
  RollBackReport report;
  std::error_code error;
  std::vector<JournalEntry> entries;
  const std::string journal_path = JoinPath(record_dir, kJournalName);
  std::optional<FileStream> journal;
  std::string damage;
  if (RegularFileSize(journal_path)) {
    journal.emplace(journal_path, FileStream::Mode::Read);
    Journal read = ReadJournal(*journal);
    entries = std::move(read.entries);
    damage = std::move(read.damage);
  } else if (!fs::is_empty(SystemPath(record_dir), error)) {
    damage = "its journal is missing";
  }
  report.was_complete = !entries.empty() && entries.back().kind == kEnd;
  for (const JournalEntry& entry : entries)
    if (entry.kind == kFolded) report.runs = std::max<std::int64_t>(entry.a, 1);
  // Everything a rollback needs must be there before the first game file is touched.
  for (const JournalEntry& entry : entries) {
    if (entry.kind == kWhole && !RegularFileSize(JoinPath(record_dir, KeptName(entry.a))))
      damage = "the kept file " + KeptName(entry.a) + " of " + entry.path + " is missing";
  }
  if (!damage.empty())
    throw Error("The undo record " + record_dir + " is damaged (" + damage +
                "); it was kept, and no game file was changed.");

  // Sizes are cheap to compare: a file that does not have the size the run left it with was
  // changed since, and the user should know that restoring it drops those changes.
  for (const JournalEntry& entry : entries) {
    if (entry.kind != kSizeAfter) continue;
    const std::optional<std::int64_t> now = RegularFileSize(entry.path);
    const std::optional<std::int64_t> then =
        entry.b < 0 ? std::nullopt : std::optional<std::int64_t>(entry.b);
    if (now != then)
      report.warnings.push_back(entry.path + " changed after the insertion run (" + SizeText(now) +
                                ", " + SizeText(then) + " when the run ended); restored anyway.");
  }

  // A file no one wrote since the run gets back, with its bytes, the time of last write the
  // run before left it with: the bytes are that run's again, as a patch made from the records
  // left needs to know.
  std::map<std::string, std::int64_t> written_by_run;
  for (const JournalEntry& entry : entries) {
    if (entry.kind == kSizeAfter && entry.a != 0 && FileModifiedTicks(entry.path) == entry.a)
      written_by_run[entry.path] = entry.a;
  }
  std::map<std::string, JournalEntry> left_by_run_before;
  const std::vector<std::string> records = UndoRecordDirs(ParentOf(ParentOf(record_dir)));
  const auto self = std::find_if(records.begin(), records.end(), [&](const std::string& dir) {
    return NativePath(dir).filename() == NativePath(record_dir).filename();
  });
  if (!written_by_run.empty() && self != records.end() && self != records.begin()) {
    const std::string before_journal = JoinPath(*std::prev(self), kJournalName);
    if (RegularFileSize(before_journal)) {
      FileStream before_file(before_journal, FileStream::Mode::Read);
      for (const JournalEntry& entry : ReadJournal(before_file).entries)
        if (entry.kind == kSizeAfter) left_by_run_before[entry.path] = entry;
    }
  }

  // Newest first, so that what a path held before the run is what it holds at the end.
  std::map<std::string, JournalEntry> earliest;
  std::set<std::string> missing;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const JournalEntry& entry = *it;
    if (entry.kind == kArea) {
      if (!RegularFileSize(entry.path)) {
        missing.insert(entry.path);
        continue;
      }
      FileStream file(entry.path, FileStream::Mode::ReadWrite);
      file.Seek(entry.a);
      journal->Seek(entry.data_position);
      CopyBytes(*journal, file, entry.data_count);
      file.Close();
    } else if (entry.kind == kWhole) {
      RestoreWhole(JoinPath(record_dir, KeptName(entry.a)), entry.path);
    } else if (entry.kind == kTemporary) {
      std::error_code error;
      if (fs::is_regular_file(fs::symlink_status(SystemPath(entry.path), error)))
        fs::remove(SystemPath(entry.path), error);
      continue;
    } else if (entry.kind == kAbsent) {
      std::error_code error;
      if (fs::is_regular_file(fs::symlink_status(SystemPath(entry.path), error)))
        fs::remove(SystemPath(entry.path), error);
      if (error) ThrowFailure(FileFailure::Remove, entry.path, error);
    } else {
      continue;
    }
    earliest[entry.path] = entry;
  }
  for (const std::string& path : missing)
    report.warnings.push_back(path + " is missing; its changes cannot be undone.");

  std::set<std::string> directories;
  for (const auto& [path, entry] : earliest) {
    // Lengths too: a file overwritten in place gets back the length it had.
    if (entry.kind == kArea && RegularFileSize(path) != entry.b) {
      std::error_code error;
      fs::resize_file(SystemPath(path), static_cast<std::uintmax_t>(entry.b), error);
      if (error) ThrowFailure(FileFailure::Write, path, error);
    }
    if (RegularFileSize(path)) SyncFile(path);
    const auto before = left_by_run_before.find(path);
    if (entry.kind == kArea && written_by_run.count(path) && before != left_by_run_before.end() &&
        before->second.a != 0 && RegularFileSize(path) == before->second.b)
      SetFileModifiedTicks(path, before->second.a);
    directories.insert(ParentOf(path));
    ++report.files_restored;
  }
  for (const std::string& dir : directories) SyncDirectory(dir);

  journal.reset();
  if (!RemoveTree(record_dir, &error)) ThrowFailure(FileFailure::Remove, record_dir, error);
  SyncDirectory(ParentOf(record_dir));
  // The last record gone, nothing of the undo is left in the target directory.
  fs::remove(SystemPath(ParentOf(record_dir)), error);
  return report;
}

}  // namespace quorrin
