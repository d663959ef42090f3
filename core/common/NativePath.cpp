#include "common/NativePath.h"

#include <algorithm>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#endif

#include "common/Errors.h"
#include "common/PathText.h"

namespace quorrin {

namespace fs = std::filesystem;

#ifdef _WIN32

// Bytes that are no UTF-8 (from a damaged log, say) become U+FFFD: the file is then not found
// under its name, where the standard library's conversion throws without naming one.
fs::path NativePath(const std::string& utf8) {
  return fs::path(WideText(utf8));
}

// A path past 260 characters goes to the library's calls in the \\?\ form, which they hand on
// to the system unchanged; the form is dropped again on the way back.
fs::path SystemPath(const std::string& utf8) {
  return fs::path(WidePath(utf8));
}

std::string Utf8Path(const fs::path& path) {
  return WithoutLongPathPrefix(Utf8Text(path.native()));
}

std::string GenericUtf8Path(const fs::path& path) {
  return WithoutLongPathPrefix(Utf8Text(path.generic_wstring()));
}

std::string WithoutLongPathPrefix(const std::string& path) {
  // The UNC forms are checked first because the local prefix also matches them; "\\?\UNC\srv\a"
  // keeps its first two characters and drops eight, giving "\\srv\a".
  for (const char* unc : {"\\\\?\\UNC\\", "//?/UNC/"}) {
    if (path.starts_with(unc)) return path.substr(0, 2) + path.substr(8);
  }
  // "\\?\C:\x" loses four characters and becomes "C:\x".
  for (const char* local : {"\\\\?\\", "//?/"}) {
    if (path.starts_with(local)) return path.substr(4);
  }
  return path;
}

#else

fs::path NativePath(const std::string& utf8) {
  // The bytes pass unchanged and unchecked; Linux names are bytes.
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

fs::path SystemPath(const std::string& utf8) {
  return NativePath(utf8);
}

std::string Utf8Path(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string GenericUtf8Path(const fs::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

std::string WithoutLongPathPrefix(const std::string& path) {
  return path;
}

#endif

#ifdef _WIN32

std::wstring WideText(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // The first call measures the UTF-16 length and the second fills the string; with flags 0, bytes
  // that are not UTF-8 become U+FFFD instead of failing.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8Text(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::wstring WidePath(const std::string& utf8) {
  std::wstring wide = WideText(utf8);
  if (wide.size() < MAX_PATH - 12 || wide.starts_with(L"\\\\?\\")) return wide;
  // The \\?\ form is taken literally: it must be absolute, normal and use backslashes.
  const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  // A failed measurement leaves the path unprefixed rather than raising.
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  // A length not below the measured size means the result did not fit, so the unprefixed path is
  // used.
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  // "\\srv\share\f" becomes "\\?\UNC\srv\share\f".
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

namespace {

// A stream over a handle CreateFileW opened; closes the handle when that fails.
std::FILE* StreamOfHandle(HANDLE handle, int flags, const char* mode, std::error_code* reason) {
  if (handle == INVALID_HANDLE_VALUE) {
    if (reason) *reason = LastSystemError();
    return nullptr;
  }
  ClearCError();
  // Once this succeeds the descriptor owns the handle, so a later failure closes the descriptor,
  // not the handle.
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    if (reason) *reason = LastCError();
    ::CloseHandle(handle);
    return nullptr;
  }
  ClearCError();
  std::FILE* file = ::_fdopen(fd, mode);
  if (!file) {
    if (reason) *reason = LastCError();
    ::_close(fd);
  }
  return file;
}

bool Succeeded(bool done, std::error_code* reason) {
  if (!done && reason) *reason = LastSystemError();
  return done;
}

HANDLE CreateWithDisposition(const std::string& path, DWORD access, DWORD disposition) {
  return ::CreateFileW(WidePath(path).c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::FILE* OpenFile(const std::string& path, const char* mode, std::error_code* reason) {
  const std::string m(mode);
  const bool plus = m.find('+') != std::string::npos;
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  int flags = plus ? _O_RDWR : _O_RDONLY;
  // 'w' truncates or creates, 'a' opens or creates and appends each write, and anything else opens
  // an existing file; '+' adds the other access, so "r+b" gives read and write on an existing
  // file.
  if (m[0] == 'w') {
    access = plus ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
    disposition = CREATE_ALWAYS;
    flags = plus ? _O_RDWR : _O_WRONLY;
  } else if (m[0] == 'a') {
    access = plus ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
    disposition = OPEN_ALWAYS;
    flags = (plus ? _O_RDWR : _O_WRONLY) | _O_APPEND;
  } else if (plus) {
    access = GENERIC_READ | GENERIC_WRITE;
  }
  // Full sharing, delete included, lets other code rename or remove the file while it is open.
  return StreamOfHandle(CreateWithDisposition(path, access, disposition), flags, mode, reason);
}

std::FILE* CreateNewFile(const std::string& path, std::error_code* reason) {
  // CREATE_NEW fails when the name exists, so an existing file is never truncated.
  return StreamOfHandle(CreateWithDisposition(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW),
                        _O_RDWR, "w+b", reason);
}

bool RenameReplacing(const std::string& from, const std::string& to, std::error_code* reason) {
  // MOVEFILE_WRITE_THROUGH is what SyncDirectory relies on to leave Windows directories unsynced.
  return Succeeded(::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0,
                   reason);
}

bool MakeHardLink(const std::string& existing, const std::string& link, std::error_code* reason) {
  // CreateHardLinkW takes the new link first and the existing file second.
  return Succeeded(
      ::CreateHardLinkW(WidePath(link).c_str(), WidePath(existing).c_str(), nullptr) != 0, reason);
}

bool NarrowNameReaches(const std::string& path) {
  // True only for a path shorter than MAX_PATH made of bytes below 0x80.
  return path.size() < MAX_PATH &&
         std::none_of(path.begin(), path.end(), [](unsigned char c) { return c >= 0x80; });
}

bool StandardErrorIsTerminal() {
  return ::_isatty(2) != 0;
}

#else

namespace {

std::FILE* Opened(std::FILE* file, std::error_code* reason) {
  if (!file && reason) *reason = LastCError();
  return file;
}

bool Succeeded(bool done, std::error_code* reason) {
  if (!done && reason) *reason = LastCError();
  return done;
}

}  // namespace

std::FILE* OpenFile(const std::string& path, const char* mode, std::error_code* reason) {
  return Opened(std::fopen(path.c_str(), mode), reason);
}

std::FILE* CreateNewFile(const std::string& path, std::error_code* reason) {
  // The "x" flag makes fopen fail when the name already exists.
  return Opened(std::fopen(path.c_str(), "wbx"), reason);
}

bool RenameReplacing(const std::string& from, const std::string& to, std::error_code* reason) {
  return Succeeded(std::rename(from.c_str(), to.c_str()) == 0, reason);
}

bool MakeHardLink(const std::string& existing, const std::string& link, std::error_code* reason) {
  return Succeeded(::link(existing.c_str(), link.c_str()) == 0, reason);
}

bool NarrowNameReaches(const std::string&) {
  return true;
}

bool StandardErrorIsTerminal() {
  return ::isatty(2) != 0;
}

#endif

std::string CreateUniqueDirectory(const std::string& prefix, const std::string& base) {
  std::string parent = base;
  if (parent.empty()) {
    std::error_code error;
    const fs::path temp = fs::temp_directory_path(error);
#ifdef _WIN32
    // Without a temporary directory the current directory is used.
    parent = error ? CurrentDirectory() : Utf8Path(temp);
#else
    parent = error ? std::string("/tmp") : Utf8Path(temp);
#endif
  }
  while (!parent.empty() && IsPathSeparator(parent.back()) && parent.size() > 1) parent.pop_back();
#ifndef _WIN32
  std::string pattern = JoinPath(parent, prefix + "XXXXXX");
  // mkdtemp replaces the six X's and creates the directory in one step, failing instead of reusing
  // an existing name.
  if (::mkdtemp(pattern.data()) == nullptr)
    ThrowFailure(FileFailure::Create, pattern, LastCError());
  return pattern;
#else
  std::random_device random;
  std::string path;
  std::error_code reason;
  // Up to 16 random names below 1000000000 are tried; only a name already taken tries again, and
  // any other error stops the loop.
  for (int attempt = 0; attempt < 16; ++attempt) {
    path = JoinPath(parent, prefix + std::to_string(random() % 1000000000u));
    if (::CreateDirectoryW(WidePath(path).c_str(), nullptr)) return path;
    reason = LastSystemError();
    if (static_cast<DWORD>(reason.value()) != ERROR_ALREADY_EXISTS) break;
  }
  // The error raised is the last attempt's, naming the last path tried.
  ThrowFailure(FileFailure::Create, path, reason);
#endif
}

}  // namespace quorrin
