#pragma once
// The processing run over the job list (the window's Process button) and the dispatch of each
// job item to the handler of its kind.
#include <functional>
#include <string>

#include "session/JobKinds.h"
#include "session/JobSession.h"

namespace quorrin {

inline constexpr const char* kOperationComplete = "Operation complete!";
inline constexpr const char* kProcessStatusTitle = "Process status:";
inline constexpr const char* kStoppedByUser = "Stopped by user.";
inline constexpr const char* kResultLogName = "result.log";

// The line that ends an insertion run's results and its completion box, such as
// "3 files put back, 1 left out, 2 unchanged."
std::string InsertionSummary(const InsertionTally& tally);

// Handles one job item: the extractor of its format, or the insertion run for logs and
// project lists. Kinds without a handler do nothing.
void DispatchJob(JobSession& session, TJobKind kind, const std::string& path);

using JobDispatch = std::function<void(JobSession&, TJobKind, const std::string&)>;

// Asks for the target directory, hands every item of JobList to dispatch and saves the result
// log of an extraction run. Before the first item it checks the whole list: an extraction's
// outputs must not meet (OutputCheck.h), an insertion's logs must all be result logs. An error
// that ends an extraction still leaves a result.log of the items completed before it.
void ProcessRun(JobSession& session, const JobDispatch& dispatch = DispatchJob);

}  // namespace quorrin
