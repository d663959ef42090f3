#include "RunSummary.h"

#include "jobs/ExtractionSummary.h"

namespace quorrin::app {

std::string ExtractionSummaryLine(const JobSession& session) {
  return ExtractionSummaryText(session) + "; " + std::to_string(session.Tally.left_out) +
         " left out.";
}

std::string InsertionSummaryLine(const JobSession& session) {
  if (session.Tally.put_back == 0) return {};
  return "The game files named by the logs were changed in place; the record to undo this run "
         "is kept in " +
         session.TargetDir + ".";
}

}  // namespace quorrin::app
