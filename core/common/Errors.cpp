/*
 * Builds the engine's user-facing error sentences: fixed texts naming a file, to which FailureText
 * adds the system's reason and a full stop before ThrowFailure raises them as Error. Reasons
 * arrive as std::error_code from the C library (errno, plus _doserrno on Windows), from the system
 * (GetLastError), or from the FileReason category for cases no system code covers. On Windows a
 * system-category reason is worded by FormatMessageW in the user's language rather than by the
 * library.
 */
#include "common/Errors.h"

#include <cerrno>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>

#include "common/NativePath.h"
#endif

namespace quorrin {

namespace {

// Without a path the text stands alone, "Stream read error", with no trailing colon.
std::string NamingFile(const char* text, const std::string& path) {
  return path.empty() ? std::string(text) : text + (": " + path);
}

// Lets FileReason values travel as std::error_code. make_error_code hands out its one static
// instance, so codes of this category compare equal.
class FileReasonCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "quorrin-file"; }
  std::string message(int value) const override {
    switch (static_cast<FileReason>(value)) {
      case FileReason::EndsEarly:
        return "Unexpected end of file";
      case FileReason::NotRegularFile:
        return "Not a regular file";
    }
    // Reached for a value outside the enum, which the switch does not cover.
    return "Unknown error";
  }
};

#ifdef _WIN32
// The system's own text in the user's language, as UTF-8.
std::string WindowsMessage(int code) {
  wchar_t* buffer = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address in
  // buffer, hence the cast of &buffer and the LocalFree below.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length != 0 && buffer != nullptr) text = Utf8Text(std::wstring(buffer, length));
  if (buffer != nullptr) ::LocalFree(buffer);
  // When the system has no text for the code, the number is shown instead, as in "Windows error
  // 1234".
  if (text.empty()) text = "Windows error " + std::to_string(code);
  return text;
}
#endif

std::string ReasonText(const std::error_code& reason) {
  std::string text;
#ifdef _WIN32
  // Only system-category codes are Windows codes; generic and FileReason codes keep their own
  // message.
  if (reason.category() == std::system_category()) text = WindowsMessage(reason.value());
#endif
  // For example, "Access is denied.\r\n" becomes "Access is denied", which FailureText then
  // follows with its single full stop.
  if (text.empty()) text = reason.message();
  // The sentence gets its own ending.
  while (!text.empty() &&
         (text.back() == '.' || text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
  return text;
}

}  // namespace

std::string CannotOpenFile(const std::string& path) {
  return "Cannot open file " + path;
}

std::string CannotCreateFile(const std::string& path) {
  return "Cannot create file " + path;
}

std::string StreamReadError(const std::string& path) {
  return NamingFile(kStreamReadError, path);
}

std::string StreamWriteError(const std::string& path) {
  return NamingFile(kStreamWriteError, path);
}

std::string ListIndexOutOfBounds(std::int64_t index) {
  return "List index out of bounds (" + std::to_string(index) + ")";
}

std::string FailureText(FileFailure what, const std::string& path, const std::error_code& reason) {
  std::string text;
  switch (what) {
    case FileFailure::Open:
      text = CannotOpenFile(path);
      break;
    case FileFailure::Create:
      text = CannotCreateFile(path);
      break;
    case FileFailure::Read:
      text = StreamReadError(path);
      break;
    case FileFailure::Write:
      text = StreamWriteError(path);
      break;
    case FileFailure::Remove:
      text = "Cannot remove " + path;
      break;
    case FileFailure::Folder:
      text = "Cannot create folder " + path;
      break;
  }
  // For example, Read of a.wga with EndsEarly gives "Stream read error: a.wga: Unexpected end of
  // file."
  if (reason) text += ": " + ReasonText(reason);
  return text + ".";
}

void ThrowFailure(FileFailure what, const std::string& path, const std::error_code& reason) {
  throw Error(FailureText(what, path, reason));
}

// Both are cleared because LastCError prefers _doserrno on Windows; a stale value left by an
// earlier call would otherwise be reported as this call's reason.
void ClearCError() {
  errno = 0;
#ifdef _WIN32
  _doserrno = 0;
#endif
}

std::error_code LastCError() {
#ifdef _WIN32
  // errno folds many system reasons into one ("Permission denied" for a file in use by another
  // process); the system's code tells the user which.
  if (_doserrno != 0) return std::error_code(static_cast<int>(_doserrno), std::system_category());
#endif
  // errno values belong to the generic category, whose messages are the portable POSIX texts.
  return std::error_code(errno, std::generic_category());
}

std::error_code LastSystemError() {
#ifdef _WIN32
  return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
#else
  return LastCError();
#endif
}

// Found by argument-dependent lookup once FileReason is marked an error-code enum, so
// FileReason::EndsEarly converts wherever an error_code is expected, as in the ThrowFailure call
// of BufferedFileReader::WindowAt.
std::error_code make_error_code(FileReason reason) {
  static const FileReasonCategory category;
  return std::error_code(static_cast<int>(reason), category);
}

std::string AsSentence(std::string text) {
  // An empty text becomes "."; "Done?" stays as it is.
  if (text.empty() || (text.back() != '.' && text.back() != '?' && text.back() != '!')) text += '.';
  return text;
}

}  // namespace quorrin
