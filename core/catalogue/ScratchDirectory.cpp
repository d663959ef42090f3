#include "catalogue/ScratchDirectory.h"

#include <stdlib.h>

#include <filesystem>

#include "common/Errors.h"
#include "common/PathText.h"

namespace quorrin {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  std::string pattern = ((error ? fs::path("/tmp") : base) / "quorrin-po-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw Error(CannotCreateFile(pattern));
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string ScratchDirectory::operator/(const std::string& name) const {
  return JoinPath(path_, name);
}

}  // namespace quorrin
