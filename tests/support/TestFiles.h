#pragma once
// Temporary directories and whole-file reads and writes for the test programs.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "common/NativePath.h"
#include "common/RemoveTree.h"

// mingw-w64's std::filesystem cannot make symbolic links (Windows gives them to administrators
// only): tests of what links do are skipped there.
#ifdef _WIN32
#define QUORRIN_REQUIRE_SYMLINKS() \
  GTEST_SKIP() << "std::filesystem on mingw-w64 makes no symbolic links"
#else
#define QUORRIN_REQUIRE_SYMLINKS() static_cast<void>(0)
#endif

namespace quorrin::test {

// A fresh directory removed with everything in it at the end of the test. The current
// directory is restored too, since runs change it.
class TempDir {
 public:
  TempDir() : old_cwd_(std::filesystem::current_path()) {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("quorrin-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::current_path(old_cwd_, ignored);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    // The program's own removal: the library's stops at 260 characters on Windows.
    quorrin::RemoveTree(quorrin::Utf8Path(path_));
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // With the platform's separators, as the program writes paths into its logs.
  std::string operator/(const std::string& name) const {
    return (path_ / std::filesystem::path(name).make_preferred()).string();
  }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path old_cwd_;
  std::filesystem::path path_;
};

// path in the form the program writes paths into its logs, lists and messages: "/" becomes the
// platform's separator ("\\" on Windows).
inline std::string PlatformPath(std::string path) {
#ifdef _WIN32
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
#endif
  return path;
}

// rel (written with "/") below dir, in the program's form.
inline std::string PathBelow(const std::string& dir, const std::string& rel) {
  return dir + PlatformPath("/" + rel);
}

// Removes path with everything below it. A test may have made a folder below it the current
// directory, and Windows removes no directory that is a process's current one: it steps out first.
inline void RemoveTree(const std::filesystem::path& path) {
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(path);
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Whether message is the sentence of a failed file operation: text (its fixed words and path),
// then the system's reason, then a period. Windows words its reasons itself: there the reason is
// only required to be there.
inline bool IsFailureText(const std::string& message, const std::string& text, std::errc reason) {
#ifdef _WIN32
  (void)reason;
  return message.size() > text.size() + 3 && message.starts_with(text + ": ") &&
         message.ends_with(".");
#else
  return message == text + ": " + std::make_error_code(reason).message() + ".";
#endif
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace quorrin::test
