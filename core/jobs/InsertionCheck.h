#pragma once
// The check of an insertion run: every log of the job list is replayed by the inserters in
// their check mode, which read and plan exactly as the run would and write nothing.
#include <string>

#include "session/JobSession.h"

namespace quorrin {

// Checks every result log of session.Inputs.JobList (checked to be result logs first). An item
// that would end the run with an error is reported as a results line and left out, so that one
// check tells every fault. Writes nothing and opens no undo record; a record that an interrupted
// run left is named in the results, not rolled back. Adds the summary line (InsertionSummary
// of a check) to the results and returns it.
std::string CheckInsertion(JobSession& session);

}  // namespace quorrin
