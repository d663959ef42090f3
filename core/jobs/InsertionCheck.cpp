#include "jobs/InsertionCheck.h"

#include "common/PathText.h"
#include "jobs/InsertionRun.h"

namespace quorrin {

namespace {

// Restores the session's run flags whichever way the check ends.
class CheckModeScope {
 public:
  explicit CheckModeScope(JobSession& session) : session_(session), journal_(session.Journal) {
    session_.CheckOnly = true;
    session_.Journal = nullptr;
  }
  ~CheckModeScope() {
    session_.CheckOnly = false;
    session_.Journal = journal_;
  }
  CheckModeScope(const CheckModeScope&) = delete;
  CheckModeScope& operator=(const CheckModeScope&) = delete;

 private:
  JobSession& session_;
  ChangeJournal* journal_;
};

}  // namespace

std::string CheckSummary(const InsertionTally& tally) {
  return std::to_string(tally.put_back) + (tally.put_back == 1 ? " file" : " files") +
         " would be put back, " + std::to_string(tally.left_out) + " left out, " +
         std::to_string(tally.unchanged) + " unchanged.";
}

std::string CheckInsertion(JobSession& session) {
  CheckModeScope scope(session);
  session.Tally = {};
  if (session.TargetDir.empty()) session.TargetDir = CurrentDirectory();
  for (const std::string& item : session.JobList) LoadResultLog(item);
  for (const std::string& item : session.JobList) RunInsertion(session, item);
  const std::string summary = CheckSummary(session.Tally);
  session.Status.AddResult(summary);
  return summary;
}

}  // namespace quorrin
