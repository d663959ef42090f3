/*
 * Finds a row of kFormats by kind or by exact name, scanning in order and returning the first
 * match or nullptr.
 */
#include "handlers/FormatRegistry.h"

namespace quorrin {

const FormatRow* FormatOfKind(TJobKind kind) {
  for (const FormatRow& row : kFormats) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

const FormatRow* FormatNamed(std::string_view name) {
  for (const FormatRow& row : kFormats) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace quorrin
