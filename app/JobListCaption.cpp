/*
 * Builds the status-line caption for the job list from the count and a noun picked by job kind,
 * singular only for exactly one item; for example 3 scripts gives "3 scripts" and 1 log gives "1
 * result log".
 */
#include "JobListCaption.h"

namespace quorrin::app {

std::string JobListCaption(TJobKind kind, std::size_t count) {
  // An empty list gets no caption at all rather than "0 items".
  if (count == 0) return {};
  const bool one = count == 1;
  std::string noun;
  switch (kind) {
    case jkDataPack:
      noun = one ? "data pack" : "data packs";
      break;
    case jkScript:
      noun = one ? "script" : "scripts";
      break;
    case jkTextSplit:
      noun = one ? "text split" : "text splits";
      break;
    case jkLog:
      noun = one ? "result log" : "result logs";
      break;
    case jkProjectList:
      // A project list's lines are the logs it names.
      noun = one ? "result log from a project list" : "result logs from a project list";
      break;
    default:
      noun = one ? "item" : "items";
      break;
  }
  return std::to_string(count) + " " + noun;
}

}  // namespace quorrin::app
