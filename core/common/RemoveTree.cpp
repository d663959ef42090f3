#include "common/RemoveTree.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <filesystem>
#include <system_error>
#endif

#include "common/DirectoryListing.h"
#include "common/Errors.h"
#include "common/NativePath.h"
#include "common/PathText.h"

namespace quorrin {

#ifdef _WIN32

namespace {

bool IsGone(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Whether remove left nothing at wide; when it did not, *reason (when given) says why.
template <typename Remove>
bool Removed(const std::wstring& wide, Remove remove, std::error_code* reason) {
  if (remove(wide.c_str())) return true;
  const std::error_code error = LastSystemError();
  if (IsGone(static_cast<DWORD>(error.value()))) return true;
  if (reason) *reason = error;
  return false;
}

// A read-only file or folder is not removed until the attribute is cleared.
template <typename Remove>
bool RemoveEntry(const std::wstring& wide, DWORD attributes, Remove remove,
                 std::error_code* reason) {
  if (Removed(wide, remove, reason)) return true;
  if ((attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
      !::SetFileAttributesW(wide.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY))
    return false;
  return Removed(wide, remove, reason);
}

}  // namespace

bool RemoveTree(const std::string& path, std::error_code* reason) {
  const std::wstring wide = WidePath(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const std::error_code error = LastSystemError();
    if (IsGone(static_cast<DWORD>(error.value()))) return true;
    if (reason) *reason = error;
    return false;
  }
  const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (!directory) return RemoveEntry(wide, attributes, ::DeleteFileW, reason);
  // A link to a folder goes with RemoveDirectoryW, leaving what it points to.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    bool removed = true;
    for (const DirectoryEntry& entry : ListDirectory(path))
      removed = RemoveTree(JoinPath(path, entry.name), removed ? reason : nullptr) && removed;
    if (!removed) return false;
  }
  return RemoveEntry(wide, attributes, ::RemoveDirectoryW, reason);
}

#else

bool RemoveTree(const std::string& path, std::error_code* reason) {
  std::error_code error;
  std::filesystem::remove_all(NativePath(path), error);
  if (error && reason) *reason = error;
  return !error;
}

#endif

}  // namespace quorrin
