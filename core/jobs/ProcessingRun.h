#pragma once
// The processing run over the job list (the window's Process button, the command line's run)
// and the dispatch of each job item to the handler of its kind.
#include <atomic>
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
// "3 files put back, 1 left out, 2 unchanged.", or a check's, such as
// "3 files would be put back, 1 left out, 2 unchanged."
std::string InsertionSummary(const InsertionTally& tally, bool check = false);

// Handles one job item: the extractor of its format, or the insertion run for logs and
// project lists. Kinds without a handler do nothing.
void DispatchJob(JobSession& session, TJobKind kind, const std::string& path);

using JobDispatch = std::function<void(JobSession&, TJobKind, const std::string&)>;

// Runs session.Inputs: creates the target directory, hands every item of JobList to dispatch
// and saves the result log of an extraction run. Before the first item it checks the whole
// list: an extraction's outputs must not meet (OutputCheck.h), an insertion's logs must all be
// result logs. Once the session's stop flag is set it ends after the file it is on, with
// "Stopped by user.". An error ends it with an exception; an extraction still leaves a
// result.log of the items completed before it. Asks nothing, shows no box, never changes the
// current directory. With Inputs.CheckOnly (result logs and project lists only) it writes
// nothing at all: no target, no undo record, no rollback of an interrupted one, which it only
// reports. Returns session.Outcome.
const RunOutcome& ProcessRun(JobSession& session, const JobDispatch& dispatch = DispatchJob);

// The run as a front end starts it, on any thread: the inputs decided beforehand, the status
// it reports through and the stop flag it watches. Never raises: the error that ended the run
// is the outcome's Error.
RunOutcome RunJobList(RunInputs inputs, StatusSurface& status, const std::atomic<bool>& stop,
                      const JobDispatch& dispatch = DispatchJob);

// The text of the box that ends a run: "Operation complete!", and its summary below.
std::string CompletionText(const RunOutcome& outcome);

}  // namespace quorrin
