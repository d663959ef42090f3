#include "jobs/JobSession.h"

#include <filesystem>

#include "common/Errors.h"
#include "common/PathText.h"
#include "jobs/JobHandlers.h"

namespace quorrin {

JobSession::JobSession(StatusSurface& status, RunDialogs& dialogs)
    : OnDispatchJob([this](TJobKind kind, const std::string& path) { DispatchJob(kind, path); }),
      Status(status),
      Dialogs(dialogs) {
  // The text dump settings every script and text-split handler relies on.
  TextObject.TextStyle = IniStyle;
  TextObject.NoErrors = true;
  TextObject.AsciiZ = true;
  TextObject.ClearBounds = true;
  TextObject.LinuxFormat = true;
  TextObject.TextAlign = 1;
  TextObject.TextType = ttIndexed;
}

void JobSession::ProcessRun() {
  if (JobList.empty()) return;
  Status.ClearResults();
  ResultLog.clear();
  Status.ClearStopRequest();
  // Cleared here, not only once a directory is chosen, so that a cancelled run does not
  // report the bytes of the run before it.
  TotalExtracted = 0;
  TargetDir = CurrentDirectory();

  if (auto chosen = Dialogs.ChooseTargetDirectory(TargetDir)) {
    TargetDir = *chosen;
    // A directory that cannot be created or entered is not reported here: the first file
    // written into it fails with its own error.
    std::error_code ignored;
    std::filesystem::create_directories(TargetDir, ignored);
    SetCurrentDirectory(TargetDir);
    Status.SetTotal(0);
    Status.SetTotalMax(100);

    for (std::size_t i = 0; i < JobList.size(); ++i) {
      if (Status.StopRequested()) {
        Status.AddResult(kStoppedByUser);
        break;
      }
      const std::string item = JobList[i];
      // A line break would split the source line, and the replay would read the rest of the
      // path as the section's first body line.
      if (JobKind != jkLog && JobKind != jkProjectList &&
          item.find_first_of("\r\n") != std::string::npos)
        throw Error("Cannot log " + item + ": the path holds a line break.");
      ResultLog.push_back("#Format: " + FormatNameOfKind(JobKind));
      ResultLog.push_back("#Source: " + item);
      OnDispatchJob(JobKind, item);
      Status.SetTotal(static_cast<int>(i * 100 / JobList.size()));
      Status.PumpMessages();
    }

    Status.SetCurrentMessage("");
    Status.SetExtracted("", 0);
    Status.SetProgress(0);
    Status.SetTotal(0);
  }

  if (TotalExtracted != 0)
    Status.AddResult("Total " + std::to_string(TotalExtracted) + " bytes extracted.");
  if (!ResultLog.empty() && JobKind != jkLog && JobKind != jkProjectList)
    SaveStringList(JoinPath(TargetDir, kResultLogName), ResultLog);
  Dialogs.ShowInformation(kOperationComplete, kProcessStatusTitle);
}

void JobSession::DispatchJob(TJobKind kind, const std::string& path) {
  Status.FocusResults();
  Status.SetSaveLogEnabled(false);
  Status.SetStopEnabled(true);
  RunJobHandler(*this, kind, path);
  Status.SetStopEnabled(false);
  if (Status.ResultCount() > 0) Status.SetSaveLogEnabled(true);
}

void JobSession::OnFileProgress(int percent) {
  if (percent == Status.Progress()) return;
  Status.SetProgress(percent);
  Status.PumpMessages();
}

}  // namespace quorrin
