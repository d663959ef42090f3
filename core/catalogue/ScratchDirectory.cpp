/*
 * Owns one uniquely named temporary directory for the object's lifetime; the destructor removes it
 * with its contents, and operator/ names files inside it.
 */
#include "catalogue/ScratchDirectory.h"

#include "common/NativePath.h"
#include "common/PathText.h"
#include "common/RemoveTree.h"

namespace quorrin {

ScratchDirectory::ScratchDirectory() : path_(CreateUniqueDirectory("quorrin-po-")) {}

ScratchDirectory::~ScratchDirectory() {
  RemoveTree(path_);
}

std::string ScratchDirectory::operator/(const std::string& name) const {
  return JoinPath(path_, name);
}

}  // namespace quorrin
