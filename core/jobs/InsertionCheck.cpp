#include "jobs/InsertionCheck.h"

#include "common/PathText.h"
#include "handlers/KeptPool.h"
#include "jobs/InsertionRun.h"
#include "jobs/ProcessingRun.h"

namespace quorrin {

namespace {

// Restores the session's run flags whichever way the check ends.
class CheckModeScope {
 public:
  explicit CheckModeScope(JobSession& session) : session_(session), journal_(session.Journal) {
    session_.Inputs.CheckOnly = true;
    session_.Journal = nullptr;
  }
  ~CheckModeScope() {
    session_.Inputs.CheckOnly = false;
    session_.Journal = journal_;
  }
  CheckModeScope(const CheckModeScope&) = delete;
  CheckModeScope& operator=(const CheckModeScope&) = delete;

 private:
  JobSession& session_;
  ChangeJournal* journal_;
};

}  // namespace

std::string CheckInsertion(JobSession& session) {
  CheckModeScope scope(session);
  session.Outcome.Tally = {};
  session.Outcome.PoolsWithoutKeptPool.clear();
  if (session.Inputs.TargetDir.empty()) session.Inputs.TargetDir = CurrentDirectory();
  for (const std::string& item : session.Inputs.JobList) LoadResultLog(item);
  for (const std::string& item : session.Inputs.JobList) RunInsertion(session, item);
  if (const auto note = MergedWithoutKeptPoolLine(session.Outcome)) session.Status.AddResult(*note);
  const std::string summary = InsertionSummary(session.Outcome.Tally, true);
  session.Status.AddResult(summary);
  return summary;
}

}  // namespace quorrin
