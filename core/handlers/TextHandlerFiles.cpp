/*
 * Replaces the extension of a path's file name.
 */
#include "common/PathText.h"
#include "handlers/TextHandlers.h"

namespace quorrin {

std::string WithFileExtension(const std::string& path, const std::string& extension) {
  const std::size_t name_start = path.size() - FileNamePart(path).size();
  const std::size_t dot = path.rfind('.');
  // A dot in a directory name does not count. For example, "a.b/c" with ".txt" becomes
  // "a.b/c.txt".
  if (dot == std::string::npos || dot < name_start) return path + extension;
  return path.substr(0, dot) + extension;
}

}  // namespace quorrin
