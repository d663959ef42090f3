#pragma once
// Paths are UTF-8 text inside the program. These functions hand them to the system in its own
// form (UTF-16 on Windows) and take its answers back, and hold the few file operations whose
// system calls differ between the platforms.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace quorrin {

// The standard library's path for UTF-8 text, and the UTF-8 text of one of its paths (without
// the \\?\ form of SystemPath).
std::filesystem::path NativePath(const std::string& utf8);
std::string Utf8Path(const std::filesystem::path& path);
// The path to hand to the library's calls that reach the system (status, directory listing,
// creation, removal): on Windows a path past 260 characters in the \\?\ form, which the
// library does not take apart correctly, so never for building or splitting paths.
std::filesystem::path SystemPath(const std::string& utf8);
// path without a leading \\?\ (or //?/ as the library writes it generically); unchanged
// elsewhere.
std::string WithoutLongPathPrefix(const std::string& path);
// The same with "/" between its elements, for texts that are the same on every platform.
std::string GenericUtf8Path(const std::filesystem::path& path);

#ifdef _WIN32
// UTF-16 text of UTF-8 text, and back (invalid sequences become U+FFFD).
std::wstring WideText(const std::string& utf8);
std::string Utf8Text(const std::wstring& wide);
// The path for the Win32 calls: UTF-16, and an absolute path longer than the old limit of 260
// characters in the \\?\ form that lifts it.
std::wstring WidePath(const std::string& utf8);
#endif

// A failure of the calls below sets *reason, when given, to the system's reason.

// Opens a file the way std::fopen does ("rb", "wb", "w+b", "ab"); null when it fails.
std::FILE* OpenFile(const std::string& path, const char* mode, std::error_code* reason = nullptr);
// Creates path for writing only when nothing has that name yet; null when it fails or exists.
std::FILE* CreateNewFile(const std::string& path, std::error_code* reason = nullptr);

// Renames from to to, replacing a file there in one step, and on Windows through to the disk
// before returning. Returns false when it fails.
bool RenameReplacing(const std::string& from, const std::string& to,
                     std::error_code* reason = nullptr);

// Gives the existing file a second name, link (CreateHardLinkW on Windows, where NTFS has hard
// links). Returns false when it fails: another file system, a name taken, no links there.
bool MakeHardLink(const std::string& existing, const std::string& link,
                  std::error_code* reason = nullptr);

// Creates a new directory with a name of its own below base (the system's temporary directory
// when empty), its name beginning with prefix. Raises "Cannot create file %s: REASON." on
// failure.
std::string CreateUniqueDirectory(const std::string& prefix, const std::string& base = {});

// Whether a library that opens files by a narrow (char) name reaches path under that name:
// always on POSIX; on Windows, which reads such names in the ANSI code page and stops them at 260
// characters, only a short ASCII one.
bool NarrowNameReaches(const std::string& path);

// Whether standard error is a terminal (a console on Windows).
bool StandardErrorIsTerminal();

}  // namespace quorrin
