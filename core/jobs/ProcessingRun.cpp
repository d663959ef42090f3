#include "jobs/ProcessingRun.h"

#include <filesystem>
#include <optional>

#include "common/Errors.h"
#include "common/PathText.h"
#include "handlers/FormatRegistry.h"
#include "jobs/FileTypes.h"
#include "jobs/InsertionRun.h"
#include "jobs/UndoStore.h"

namespace quorrin {

namespace {

void RunJobHandler(JobSession& session, TJobKind kind, const std::string& path) {
  if (kind == jkLog || kind == jkProjectList) {
    RunInsertion(session, path);
  } else if (const FormatRow* format = FormatOfKind(kind)) {
    format->extract(session, path);
  }
}

}  // namespace

void ProcessRun(JobSession& session, const JobDispatch& dispatch) {
  StatusSurface& status = session.Status;
  if (session.JobList.empty()) return;
  status.ClearResults();
  session.ResultLog.clear();
  status.ClearStopRequest();
  // Cleared here, not only once a directory is chosen, so that a cancelled run does not
  // report the bytes of the run before it.
  session.TotalExtracted = 0;
  session.Tally = {};
  session.TargetDir = CurrentDirectory();
  const bool extraction = session.JobKind != jkLog && session.JobKind != jkProjectList;

  if (auto chosen = session.Dialogs.ChooseTargetDirectory(session.TargetDir)) {
    session.TargetDir = *chosen;
    // A directory that cannot be created or entered is not reported here: the first file
    // written into it fails with its own error.
    std::error_code ignored;
    std::filesystem::create_directories(session.TargetDir, ignored);
    SetCurrentDirectory(session.TargetDir);
    status.SetTotal(0);
    status.SetTotalMax(100);
    // Every insertion run can be undone: its record is open from before the first change.
    std::optional<RecordedInsertion> record;
    if (!extraction) record.emplace(session);

    const StringList& items = session.JobList;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (status.StopRequested()) {
        status.AddResult(kStoppedByUser);
        break;
      }
      const std::string item = items[i];
      // A line break would split the source line, and the replay would read the rest of the
      // path as the section's first body line.
      if (extraction && item.find_first_of("\r\n") != std::string::npos)
        throw Error("Cannot log " + item + ": the path holds a line break.");
      session.ResultLog.push_back("#Format: " + FormatNameOfKind(session.JobKind));
      session.ResultLog.push_back("#Source: " + item);
      dispatch(session, session.JobKind, item);
      status.SetTotal(static_cast<int>(i * 100 / items.size()));
      status.PumpMessages();
    }
    if (record) record->Finish();

    status.SetCurrentMessage("");
    status.SetExtracted("", 0);
    status.SetProgress(0);
    status.SetTotal(0);
  }

  if (session.TotalExtracted != 0)
    status.AddResult("Total " + std::to_string(session.TotalExtracted) + " bytes extracted.");
  if (!session.ResultLog.empty() && extraction)
    SaveStringList(JoinPath(session.TargetDir, kResultLogName), session.ResultLog);
  session.Dialogs.ShowInformation(kOperationComplete, kProcessStatusTitle);
}

void DispatchJob(JobSession& session, TJobKind kind, const std::string& path) {
  StatusSurface& status = session.Status;
  status.FocusResults();
  status.SetSaveLogEnabled(false);
  status.SetStopEnabled(true);
  RunJobHandler(session, kind, path);
  status.SetStopEnabled(false);
  if (status.ResultCount() > 0) status.SetSaveLogEnabled(true);
}

}  // namespace quorrin
