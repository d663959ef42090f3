#include "catalogue/ScratchDirectory.h"

#include <filesystem>

#include "common/NativePath.h"
#include "common/PathText.h"

namespace quorrin {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() : path_(CreateUniqueDirectory("quorrin-po-")) {}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  fs::remove_all(NativePath(path_), ignored);
}

std::string ScratchDirectory::operator/(const std::string& name) const {
  return JoinPath(path_, name);
}

}  // namespace quorrin
