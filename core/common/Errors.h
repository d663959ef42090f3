#pragma once
// Errors that end a processing run. Their text is what the user sees in the message box.
#include <cstdint>
#include <stdexcept>
#include <string>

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

}  // namespace quorrin
