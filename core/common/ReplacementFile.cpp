/*
 * Replaces a file's contents by writing them to a uniquely named temporary file in the target's
 * directory and renaming that over the target in Commit. The constructor resolves a symbolic link
 * so the file behind it is replaced while the link stays. It records the target's permissions,
 * creates the temporary file and tells the journal. Write appends bytes, Finish flushes and
 * closes, and Commit restores the permissions, lets the journal record and sync, then renames. The
 * destructor removes the temporary file unless Commit got through the rename.
 */
#include "common/ReplacementFile.h"

#include <random>

#include "common/ChangeJournal.h"
#include "common/Errors.h"
#include "common/FaultPlan.h"
#include "common/NativePath.h"

namespace quorrin {

namespace fs = std::filesystem;

ReplacementFile::ReplacementFile(const std::string& path, ChangeJournal* journal)
    : path_(path), target_(NativePath(path)), journal_(journal) {
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(target_, error))) {
    const fs::path resolved = fs::canonical(target_, error);
    if (!error) target_ = resolved;
  }
  const fs::file_status status = fs::status(target_, error);
  // A directory in the way would only fail at the rename, after other files were replaced.
  if (!error && fs::is_directory(status))
    ThrowFailure(FileFailure::Create, path, std::make_error_code(std::errc::is_a_directory));
  // When status fails, for a target not yet there, permissions_ is left as initialized.
  if (!error) permissions_ = status.permissions();

  // A name of our own in the same directory, so that the rename stays on one file system.
  if (const std::error_code fault = InjectedFault(FaultStep::Open))
    ThrowFailure(FileFailure::Create, path, fault);
  std::random_device random;
  std::error_code reason;
  // Up to 16 random names are tried. Only a name already taken leads to another try, and any other
  // failure stops at once.
  for (int attempt = 0; attempt < 16 && !file_; ++attempt) {
    temp_ = target_;
    temp_ += ".quorrin-" + std::to_string(random() % 1000000000u) + ".tmp";
    file_ = CreateNewFile(Utf8Path(temp_), &reason);  // fails when the name is taken
    if (!file_ && reason != std::errc::file_exists) break;
  }
  if (!file_) ThrowFailure(FileFailure::Create, path, reason);
  if (journal_) {
    try {
      journal_->AfterCreatingTemporary(Utf8Path(temp_));
    } catch (...) {
      std::fclose(file_);
      std::error_code ignored;
      fs::remove(temp_, ignored);
      throw;
    }
  }
}

ReplacementFile::~ReplacementFile() {
  if (file_) std::fclose(file_);
  if (!committed_) {
    std::error_code ignored;
    fs::remove(temp_, ignored);
  }
}

void ReplacementFile::Write(std::string_view bytes) {
  if (!file_)
    ThrowFailure(FileFailure::Write, path_, std::make_error_code(std::errc::bad_file_descriptor));
  if (bytes.empty()) return;
  if (const std::error_code fault = InjectedFault(FaultStep::Write))
    ThrowFailure(FileFailure::Write, path_, fault);
  ClearCError();
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    ThrowFailure(FileFailure::Write, path_, LastCError());
}

void ReplacementFile::Finish() {
  if (!file_) return;
  // The first failure is kept as the reason. fclose runs even after a failed flush, so file_ is
  // always null afterwards and a second Finish does nothing.
  std::error_code reason = InjectedFault(FaultStep::Flush);
  ClearCError();
  if (std::fflush(file_) != 0 && !reason) reason = LastCError();
  if (!reason) ClearCError();
  if (std::fclose(file_) != 0 && !reason) reason = LastCError();
  file_ = nullptr;
  if (reason) ThrowFailure(FileFailure::Write, path_, reason);
}

void ReplacementFile::Commit() {
  Finish();
  std::error_code error;
  if (permissions_ != fs::perms::unknown) {
    fs::permissions(temp_, permissions_, fs::perm_options::replace, error);
    if (error) ThrowFailure(FileFailure::Create, path_, error);
  }
  // The journal records and syncs before the rename, so the change is on record before the target
  // changes.
  if (journal_) {
    journal_->BeforeReplace(path_);
    journal_->Sync();
  }
  if (!RenameReplacing(Utf8Path(temp_), Utf8Path(target_), &error))
    ThrowFailure(FileFailure::Create, path_, error);
  // This is set only after a successful rename, so a throw anywhere earlier lets the destructor
  // delete the temporary file.
  committed_ = true;
}

void ReplaceFileContents(const std::string& path, std::string_view bytes, ChangeJournal* journal) {
  ReplacementFile file(path, journal);
  file.Write(bytes);
  file.Commit();
}

}  // namespace quorrin
