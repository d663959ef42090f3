#pragma once
// Errors that end a processing run. Their text is what the user sees in the message box.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quorrin {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Message texts shared by the whole engine.
std::string CannotOpenFile(const std::string& path);    // "Cannot open file %s"
std::string CannotCreateFile(const std::string& path);  // "Cannot create file %s"
inline constexpr const char* kStreamReadError = "Stream read error";
inline constexpr const char* kStreamWriteError = "Stream write error";
// "Stream read error: PATH", or the bare text when no file is known.
std::string StreamReadError(const std::string& path);
std::string StreamWriteError(const std::string& path);
std::string ListIndexOutOfBounds(std::int64_t index);  // "List index out of bounds (%d)"

// What a failed file operation was doing; each has the fixed text its message begins with.
enum class FileFailure {
  Open,    // "Cannot open file PATH"
  Create,  // "Cannot create file PATH"
  Read,    // "Stream read error: PATH" (also a failed seek: its reason tells it apart)
  Write,   // "Stream write error: PATH" (also a failed flush, close or sync)
  Remove,  // "Cannot remove PATH"
  Folder,  // "Cannot create folder PATH"
};

// The one sentence for a failed file operation: its fixed text naming path, then the system's
// reason, then a full stop: "Cannot open file a.wga: No such file or directory." Without a
// reason the sentence ends after the path.
std::string FailureText(FileFailure what, const std::string& path, const std::error_code& reason);
[[noreturn]] void ThrowFailure(FileFailure what, const std::string& path,
                               const std::error_code& reason);

// The reason of the C library call that just failed (errno; on Windows the system's own code the
// C runtime keeps beside it, when it has one), and of the system call that just failed
// (GetLastError on Windows, errno elsewhere). Read them right after the failing call, and clear
// the C library's before it with ClearCError.
void ClearCError();
std::error_code LastCError();
std::error_code LastSystemError();

// Reasons the system has no code for.
enum class FileReason {
  EndsEarly = 1,   // a read ran into the end of the file
  NotRegularFile,  // a device, FIFO or other special file where a file was wanted
};
std::error_code make_error_code(FileReason reason);

// text as a sentence: a full stop added unless it ends with one already (or "?", "!").
std::string AsSentence(std::string text);

}  // namespace quorrin

template <>
struct std::is_error_code_enum<quorrin::FileReason> : std::true_type {};
