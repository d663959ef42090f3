#pragma once
// Replacing a file's contents so that a failure at any point leaves the old file as it was.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace quorrin {

class ChangeJournal;

// A new file beside path, written piece by piece, that takes path's place (and permissions) only
// in Commit. A symbolic link keeps pointing at its file: the file it names is replaced. Until
// Commit succeeds path is untouched; a file not committed is removed. Raises Error ("Cannot
// create file %s" naming path, "Stream write error: PATH").
class ReplacementFile {
 public:
  // A journal, when given, is told (and synced) before the new file takes path's place.
  explicit ReplacementFile(const std::string& path, ChangeJournal* journal = nullptr);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  void Write(std::string_view bytes);
  // Finishes the new file (raising its write errors) without putting it in place yet.
  void Finish();
  void Commit();

 private:
  std::string path_;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::filesystem::perms permissions_ = std::filesystem::perms::unknown;
  std::FILE* file_ = nullptr;
  ChangeJournal* journal_ = nullptr;
  bool committed_ = false;
};

// Writes bytes to a new file beside path and puts it in place of path (see ReplacementFile).
void ReplaceFileContents(const std::string& path, std::string_view bytes,
                         ChangeJournal* journal = nullptr);

}  // namespace quorrin
