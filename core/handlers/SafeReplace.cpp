/*
 * Replaces a file by writing a uniquely named sibling, giving it the old file's permissions and
 * renaming it over the target. TempFileGuard owns the new file until the rename succeeds, and it
 * closes and removes that file on any earlier exit, including a throw.
 */
#include "handlers/SafeReplace.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "common/Errors.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

// Removes the new file unless it was renamed into place.
class TempFileGuard {
 public:
  explicit TempFileGuard(fs::path path) : path_(std::move(path)) {}
  // Runs during unwinding, so removal errors are ignored rather than thrown.
  ~TempFileGuard() {
    if (file_) std::fclose(file_);
    if (!kept_) {
      std::error_code ignored;
      fs::remove(path_, ignored);
    }
  }
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;

  // A reference, so the caller can hand the open FILE over and later set it to null after closing
  // it, and the destructor then does not close it again.
  std::FILE*& file() { return file_; }
  void Keep() { kept_ = true; }

 private:
  fs::path path_;
  std::FILE* file_ = nullptr;
  bool kept_ = false;
};

}  // namespace

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
  std::error_code error;
  fs::path target(path);
  // A link is resolved so the rename replaces the file it names, not the link; if canonical fails
  // the link path itself is replaced.
  if (fs::is_symlink(fs::symlink_status(target, error))) {
    const fs::path resolved = fs::canonical(target, error);
    if (!error) target = resolved;
  }
  const auto permissions = fs::status(target, error).permissions();
  // Permissions are copied only when the target's status could be read; otherwise the new file
  // keeps fopen's default.
  const bool keep_permissions = !error && permissions != fs::perms::unknown;

  // A name of our own in the same directory, so that the rename stays on one file system.
  std::random_device random;
  fs::path temp;
  std::FILE* file = nullptr;
  // Exclusive mode fails on a taken name, so up to 16 random names are tried before giving up.
  for (int attempt = 0; attempt < 16 && !file; ++attempt) {
    temp = target;
    temp += ".quorrin-" + std::to_string(random() % 1000000000u) + ".tmp";
    file = std::fopen(temp.string().c_str(), "wbx");  // fails when the name is taken
  }
  if (!file) throw Error(CannotCreateFile(path));
  TempFileGuard guard(temp);
  guard.file() = file;

  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    throw Error(kStreamWriteError);
  // Both results are checked: a buffered write error may only surface at flush or close.
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  guard.file() = nullptr;
  if (!flushed || !closed) throw Error(kStreamWriteError);

  if (keep_permissions) {
    fs::permissions(temp, permissions, fs::perm_options::replace, error);
    if (error) throw Error(CannotCreateFile(path));
  }
  fs::rename(temp, target, error);
  if (error) throw Error(CannotCreateFile(path));
  // Only after a successful rename is the new file kept; any throw before this removes it.
  guard.Keep();
}

}  // namespace quorrin
