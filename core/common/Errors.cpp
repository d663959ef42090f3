#include "common/Errors.h"

namespace quorrin {

std::string CannotOpenFile(const std::string& path) {
  return "Cannot open file " + path;
}

std::string CannotCreateFile(const std::string& path) {
  return "Cannot create file " + path;
}

std::string ListIndexOutOfBounds(std::int64_t index) {
  return "List index out of bounds (" + std::to_string(index) + ")";
}

}  // namespace quorrin
