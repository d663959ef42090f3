/*
 * Builds, splits and inspects path texts, and answers questions about the files behind them, on
 * both platforms. On Windows, calls that reach the disk go through WidePath or SystemPath so that
 * paths past 260 characters work; elsewhere NativePath is used. The path splitters share
 * AfterLastSeparator and differ only in which characters count as separators. CreateDirectories
 * walks a path from its root down, relying on PathExists and RootPrefixLength. Failures reported
 * through error codes become 0, false, empty or none, except in CreateDirectories, which raises.
 */
#include "common/PathText.h"

#include <algorithm>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

#include "common/Errors.h"
#include "common/FaultPlan.h"
#include "common/NativePath.h"

namespace quorrin {

std::string JoinPath(const std::string& dir, const std::string& name) {
  return dir + kPathSeparator + name;
}

std::string WithPlatformSeparators(std::string path) {
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

bool IsPathSeparator(char c) {
#ifdef _WIN32
  // The colon also ends a drive prefix, so "C:name" gives the file name "name".
  return c == '\\' || c == '/' || c == ':';
#else
  return c == '/';
#endif
}

namespace {

// Returns the index just past the last separator, or 0 when there is none. For example, "a/b.txt"
// gives 2, which splits it into "a/" and "b.txt".
std::size_t AfterLastSeparator(const std::string& path, bool (*is_separator)(char)) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (is_separator(path[i - 1])) return i;
  }
  return 0;
}

// Length of the root prefix that is taken to exist: "/" on POSIX, "X:\" on Windows.
std::size_t RootPrefixLength(const std::string& dir) {
#ifdef _WIN32
  // Only a drive letter with a separator counts as a root. Other forms give 0, and their first
  // element is then handled like any other.
  if (dir.size() >= 3 && dir[1] == ':' && IsPathSeparator(dir[2])) return 3;
  return 0;
#else
  return !dir.empty() && dir[0] == '/' ? 1 : 0;
#endif
}

}  // namespace

std::string FileNamePart(const std::string& path) {
  return path.substr(AfterLastSeparator(path, IsPathSeparator));
}

std::string DirectoryPart(const std::string& path) {
  return path.substr(0, AfterLastSeparator(path, IsPathSeparator));
}

bool IsEntryNameSeparator(char c) {
  return c == '\\' || c == '/' || c == ':';
}

std::string EntryFileNamePart(const std::string& name) {
  return name.substr(AfterLastSeparator(name, IsEntryNameSeparator));
}

std::string WithFileExtension(const std::string& path, const std::string& extension) {
  // A dot counts only inside the file name. "dir.v2/file" with ".txt" has its dot at 3, before the
  // name starts at 7, so it gives "dir.v2/file.txt". "a/b.tar.gz" with ".zip" gives "a/b.tar.zip".
  const std::size_t name_start = path.size() - FileNamePart(path).size();
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < name_start) return path + extension;
  return path.substr(0, dot) + extension;
}

std::int64_t FileModifiedTicks(const std::string& path) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(SystemPath(path), error);
  if (error) return 0;
  // These are the raw ticks of file_time_type, so they only mean something when given back to
  // SetFileModifiedTicks or compared with each other.
  return static_cast<std::int64_t>(time.time_since_epoch().count());
}

void SetFileModifiedTicks(const std::string& path, std::int64_t ticks) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  // The ticks are rebuilt in the same clock, so a value from FileModifiedTicks round-trips.
  fs::last_write_time(SystemPath(path), fs::file_time_type(fs::file_time_type::duration(ticks)),
                      ignored);
}

bool PathExists(const std::string& path) {
  if (path.empty()) return false;
#ifdef _WIN32
  // The library's own look-up stops at 260 characters; the \\?\ form does not.
  return ::GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
  std::error_code ignored;
  return std::filesystem::exists(NativePath(path), ignored);
#endif
}

std::optional<std::int64_t> RegularFileSize(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path system_path = SystemPath(path);
  // is_regular_file follows links, so a link to a regular file gives that file's size.
  if (!fs::is_regular_file(system_path, error)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(system_path, error);
  if (error) return std::nullopt;
  return static_cast<std::int64_t>(size);
}

std::string AbsolutePathOnDisk(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path full = fs::absolute(NativePath(path), error);
  // When absolute fails, the path as given is normalized instead.
  if (error) full = NativePath(path);
  // Only a climbing path is resolved on disk, so links in the other paths stay as written. If
  // weakly_canonical fails, the lexical form is kept.
  if (std::any_of(full.begin(), full.end(), [](const fs::path& part) { return part == ".."; })) {
    fs::path resolved = fs::weakly_canonical(full, error);
    if (!error) full = std::move(resolved);
  }
  return WithoutLongPathPrefix(Utf8Path(full.lexically_normal().make_preferred()));
}

std::size_t LongestPathElement(const std::string& path) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (char c : path) {
    // The run resets at each separator. For example, "ab/cde" gives runs of 2 and then 3, so the
    // result is 3.
    run = IsPathSeparator(c) ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

#ifdef _WIN32
namespace {

// The volume and the file's index on it, which name one file whatever path leads to it.
bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  // FILE_FLAG_BACKUP_SEMANTICS lets directories be opened too. Asking only for attributes, with
  // every share mode, keeps other users of the file unhindered.
  HANDLE handle = ::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // The handle is closed whether or not the query succeeded.
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  return known;
}

}  // namespace
#endif

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
#ifdef _WIN32
  BY_HANDLE_FILE_INFORMATION first;
  BY_HANDLE_FILE_INFORMATION second;
  // Both files must open; the volume serial together with the 64-bit file index then identifies
  // the file.
  return FileIdentity(a, first) && FileIdentity(b, second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
#else
  std::error_code error;
  // A failed comparison, for example when a path is missing, counts as not the same.
  return std::filesystem::equivalent(NativePath(a), NativePath(b), error) && !error;
#endif
}

std::uintmax_t HardLinkCount(const std::string& path) {
  if (path.empty()) return 0;
#ifdef _WIN32
  // mingw's std::filesystem reads the count from stat, which always says 1 on Windows.
  BY_HANDLE_FILE_INFORMATION info;
  return FileIdentity(path, info) ? info.nNumberOfLinks : 0;
#else
  std::error_code error;
  const std::uintmax_t links = std::filesystem::hard_link_count(NativePath(path), error);
  return error ? 0 : links;
#endif
}

void CreateDirectories(const std::string& dir, std::vector<std::string>* created) {
  // Most outputs go into a directory that an earlier output already needed.
  if (dir.empty() || PathExists(dir)) return;

  // done grows one element at a time and keeps the separators of dir as written. For example,
  // "/a//b" builds "/", "/a", "/a//" and "/a//b". The empty level between the doubled slashes is
  // skipped.
  const std::size_t root = RootPrefixLength(dir);
  std::string done = dir.substr(0, root);
  std::size_t start = root;
  while (start < dir.size()) {
    std::size_t end = start;
    while (end < dir.size() && !IsPathSeparator(dir[end])) ++end;
    done.append(dir, start, end - start);
    // Empty levels come from doubled separators; the file system reads them as one.
    if (end > start && !PathExists(done)) {
      // The injected fault is checked before each missing level, so it fails at the first
      // directory that would be made.
      if (const std::error_code fault = InjectedFault(FaultStep::MakeFolder))
        ThrowFailure(FileFailure::Folder, done, fault);
#ifdef _WIN32
      const bool made = ::CreateDirectoryW(WidePath(done).c_str(), nullptr) != 0;
      const std::error_code reason = made ? std::error_code() : LastSystemError();
#else
      std::error_code reason;
      const bool made = std::filesystem::create_directory(NativePath(done), reason);
#endif
      // Only directories made by this call are recorded, and ones that already existed are left
      // out, so a caller removing them takes nothing it did not make.
      if (made && created) created->push_back(done);
      // Another thread or program may have made it meanwhile.
      std::error_code ignored;
      if (!made && !std::filesystem::is_directory(SystemPath(done), ignored))
        ThrowFailure(FileFailure::Folder, done,
                     reason ? reason : std::make_error_code(std::errc::not_a_directory));
    }
    // The original separator character is appended, not kPathSeparator.
    if (end < dir.size()) done.push_back(dir[end]);
    start = end + 1;
  }
}

void CreateDirectoriesOf(const std::string& path, std::vector<std::string>* created) {
  CreateDirectories(DirectoryPart(path), created);
}

std::string CurrentDirectory() {
  std::error_code error;
  auto dir = std::filesystem::current_path(error);
  // A failure gives an empty string.
  return error ? std::string() : Utf8Path(dir);
}

bool IsNormalAbsolutePath(std::string_view path) {
#ifdef _WIN32
  (void)path;
  return false;
#else
  // The shortest accepted path is "/x"; "/" alone is rejected.
  if (path.size() < 2 || path.front() != '/') return false;
  // The loop runs once past the last slash, so a trailing slash produces an empty part and is
  // rejected. For example, "/a/b/" fails on its last part.
  for (std::size_t start = 1; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
#endif
}

SplitPathText SplitAbsolutePath(const std::string& path) {
#ifdef _WIN32
  // Either separator may appear; a drive's root keeps its own ("C:\").
  const std::size_t slash = path.find_last_of("\\/");
  // "C:\x" has its last slash at 2, right after the colon, so the directory is "C:\". "C:\x\y"
  // gives "C:\x".
  const bool root = slash != std::string::npos && (slash == 0 || path[slash - 1] == ':');
#else
  const std::size_t slash = path.find_last_of('/');
  const bool root = slash == 0;
#endif
  // Text with no separator comes back as a name with an empty directory.
  if (slash == std::string::npos) return {{}, path};
  return {path.substr(0, root ? slash + 1 : slash), path.substr(slash + 1)};
}

}  // namespace quorrin
