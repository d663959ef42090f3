#pragma once
// The check of an insertion run: every log of the job list is replayed by the inserters in
// their check mode, which read and plan exactly as the run would and write nothing.
#include <string>

#include "session/JobSession.h"

namespace quorrin {

// The line that ends a check's results, such as
// "3 files would be put back, 1 left out, 2 unchanged."
std::string CheckSummary(const InsertionTally& tally);

// Checks every result log of session.JobList (checked to be result logs first). An item that
// would end the run with an error is reported as a results line and left out, so that one check
// tells every fault. Adds the summary line to the results and returns it.
std::string CheckInsertion(JobSession& session);

}  // namespace quorrin
