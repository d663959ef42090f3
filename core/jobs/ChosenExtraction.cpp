/*
 * Runs an ordinary processing run limited to chosen records of one pack. It does this by briefly
 * replacing the session's job inputs. SavedJob moves the current inputs out when it is built and
 * moves them back when it is destroyed, so the caller's setup comes back after ProcessRun,
 * including when ProcessRun throws.
 */
#include "jobs/ChosenExtraction.h"

#include <utility>

#include "handlers/PackChoice.h"
#include "jobs/ProcessingRun.h"
#include "session/JobSession.h"

namespace quorrin {

namespace {

// Puts back the job list, kind and choice of the session when the run ends, however it ends.
class SavedJob {
 public:
  // The job list and choice are moved out of the session, so they hold nothing usable until they
  // are reassigned.
  explicit SavedJob(JobSession& session)
      : session_(session),
        list_(std::move(session.Inputs.JobList)),
        kind_(session.Inputs.JobKind),
        choice_(std::move(session.Inputs.ChoosePackEntry)) {}
  // On the way out this overwrites whatever the run left in these three inputs.
  ~SavedJob() {
    session_.Inputs.JobList = std::move(list_);
    session_.Inputs.JobKind = kind_;
    session_.Inputs.ChoosePackEntry = std::move(choice_);
  }
  // Copying is deleted so the saved inputs are moved back only once.
  SavedJob(const SavedJob&) = delete;
  SavedJob& operator=(const SavedJob&) = delete;

 private:
  JobSession& session_;
  StringList list_;
  TJobKind kind_;
  decltype(RunInputs::ChoosePackEntry) choice_;
};

}  // namespace

void ExtractChosenEntries(JobSession& session, const std::string& pack_path,
                          const std::vector<std::int64_t>& records) {
  // This must be constructed before the inputs are overwritten, otherwise it would save the
  // temporary values instead of the caller's.
  SavedJob saved(session);
  session.Inputs.JobList = StringList{pack_path};
  session.Inputs.JobKind = jkDataPack;
  session.Inputs.ChoosePackEntry = ChooseRecords(records);
  ProcessRun(session);
}

}  // namespace quorrin
