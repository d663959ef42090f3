/*
 * Lists one directory through FindFirstFileExW and FindNextFileW on Windows, and through
 * std::filesystem::directory_iterator elsewhere. Each entry except "." and ".." becomes a
 * DirectoryEntry with a UTF-8 name. If the listing cannot start, the result is empty and the
 * system's reason is reported. On Linux, a failure partway through returns the entries read so
 * far, with the reason.
 */
#include "common/DirectoryListing.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <filesystem>
#endif

#include "common/Errors.h"
#include "common/NativePath.h"
#include "common/PathText.h"

namespace quorrin {

#ifdef _WIN32

std::vector<DirectoryEntry> ListDirectory(const std::string& dir, std::error_code* reason) {
  std::vector<DirectoryEntry> entries;
  // The library's listing stops at 260 characters; FindFirstFileW takes the \\?\ form.
  WIN32_FIND_DATAW found;
  // FindExInfoBasic leaves the short 8.3 name unfilled. The pattern is the directory joined with
  // "*", so every name matches.
  HANDLE search = ::FindFirstFileExW(WidePath(JoinPath(dir, "*")).c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    if (reason) *reason = LastSystemError();
    return entries;
  }
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const DWORD attributes = found.dwFileAttributes;
    const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Anything that is neither a directory nor a device counts as regular, reparse points
    // included.
    const bool regular = !directory && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
    // The size comes in two 32-bit halves: a high part of 1 and a low part of 16 give 4294967312
    // bytes.
    const std::int64_t size =
        regular ? static_cast<std::int64_t>(
                      (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow)
                : 0;
    entries.push_back({Utf8Text(name), directory, (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
                       regular, size});
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return entries;
}

#else

std::vector<DirectoryEntry> ListDirectory(const std::string& dir, std::error_code* reason) {
  namespace fs = std::filesystem;
  std::vector<DirectoryEntry> entries;
  std::error_code error;
  // A failed open sets error and ends the loop before the first entry. A failed increment ends it
  // after the entries read so far, and those are still returned.
  for (fs::directory_iterator it(NativePath(dir), error), end; !error && it != end;
       it.increment(error)) {
    // Each entry's queries use their own error code, so a broken link or a vanished file gives
    // false rather than stopping the listing.
    std::error_code ignored;
    DirectoryEntry entry{Utf8Path(it->path().filename()), it->is_directory(ignored),
                         it->is_symlink(ignored), it->is_regular_file(ignored), 0};
    if (entry.regular) {
      const auto size = it->file_size(ignored);
      // The size stays 0 when it cannot be read.
      if (!ignored) entry.size = static_cast<std::int64_t>(size);
    }
    entries.push_back(std::move(entry));
  }
  if (error && reason) *reason = error;
  return entries;
}

#endif

}  // namespace quorrin
