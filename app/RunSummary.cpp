/*
 * Builds the line a finished run adds to the results. Extraction appends the left-out count to
 * ExtractionSummaryText, and insertion names where the undo record is kept.
 */
#include "RunSummary.h"

#include "jobs/ExtractionSummary.h"

namespace quorrin::app {

std::string ExtractionSummaryLine(const RunOutcome& outcome, const std::string& target_dir) {
  return ExtractionSummaryText(outcome, target_dir) + "; " +
         std::to_string(outcome.Tally.left_out) + " left out.";
}

std::string InsertionSummaryLine(const RunOutcome& outcome, const std::string& target_dir) {
  // No file put back means no game file changed, so there is nothing to say.
  if (outcome.Tally.put_back == 0) return {};
  return "The game files named by the logs were changed in place; the record to undo this run "
         "is kept in " +
         target_dir + ".";
}

}  // namespace quorrin::app
