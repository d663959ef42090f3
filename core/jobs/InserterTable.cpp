/*
 * Maps a section's InsertKind byte to its inserter. Any value other than the three listed,
 * kNoInserter included, yields nullptr.
 */
#include "jobs/InserterTable.h"

#include "handlers/FormatHandlers.h"
#include "handlers/TextHandlers.h"
#include "jobs/JobKinds.h"

namespace quorrin {

Inserter InserterOfKind(std::uint8_t kind) {
  switch (kind) {
    case jkDataPack:
      return InsertPack;
    case jkScript:
      return InsertScript;
    case jkTextSplit:
      return MergeText;
    default:
      return nullptr;
  }
}

}  // namespace quorrin
