#include "jobs/InserterTable.h"

#include "handlers/FormatHandlers.h"
#include "jobs/JobKinds.h"

namespace quorrin {

Inserter InserterOfKind(std::uint8_t kind) {
  switch (kind) {
    case jkDataPack:
      return InsertPack;
    default:
      return nullptr;
  }
}

}  // namespace quorrin
