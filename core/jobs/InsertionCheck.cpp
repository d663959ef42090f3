#include "jobs/InsertionCheck.h"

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
  // Project lists are read into their logs before a check; the logs are what it replays.
  if (!IsInsertionKind(session.Inputs.JobKind)) session.Inputs.JobKind = jkLog;
  ProcessRun(session);
  // An empty list (an empty project list) is checked too: nothing would go back.
  if (session.Outcome.Summary.empty()) {
    session.Outcome.Summary = InsertionSummary(session.Outcome.Tally, true);
    session.Status.AddResult(session.Outcome.Summary);
  }
  return session.Outcome.Summary;
}

}  // namespace quorrin
