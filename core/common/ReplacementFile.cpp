#include "common/ReplacementFile.h"

#include <random>

#include "common/ChangeJournal.h"
#include "common/Errors.h"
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
  if (!error && fs::is_directory(status)) throw Error(CannotCreateFile(path));
  if (!error) permissions_ = status.permissions();

  // A name of our own in the same directory, so that the rename stays on one file system.
  std::random_device random;
  for (int attempt = 0; attempt < 16 && !file_; ++attempt) {
    temp_ = target_;
    temp_ += ".quorrin-" + std::to_string(random() % 1000000000u) + ".tmp";
    file_ = CreateNewFile(Utf8Path(temp_));  // fails when the name is taken
  }
  if (!file_) throw Error(CannotCreateFile(path));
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
  if (!file_) throw Error(StreamWriteError(path_));
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    throw Error(StreamWriteError(path_));
}

void ReplacementFile::Finish() {
  if (!file_) return;
  const bool flushed = std::fflush(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed || !closed) throw Error(StreamWriteError(path_));
}

void ReplacementFile::Commit() {
  Finish();
  std::error_code error;
  if (permissions_ != fs::perms::unknown) {
    fs::permissions(temp_, permissions_, fs::perm_options::replace, error);
    if (error) throw Error(CannotCreateFile(path_));
  }
  if (journal_) {
    journal_->BeforeReplace(path_);
    journal_->Sync();
  }
  if (!RenameReplacing(Utf8Path(temp_), Utf8Path(target_))) throw Error(CannotCreateFile(path_));
  committed_ = true;
}

void ReplaceFileContents(const std::string& path, std::string_view bytes, ChangeJournal* journal) {
  ReplacementFile file(path, journal);
  file.Write(bytes);
  file.Commit();
}

}  // namespace quorrin
