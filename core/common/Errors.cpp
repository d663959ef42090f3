#include "common/Errors.h"

namespace quorrin {

namespace {

std::string NamingFile(const char* text, const std::string& path) {
  return path.empty() ? std::string(text) : text + (": " + path);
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

}  // namespace quorrin
