#include "jobs/ProcessingRun.h"

#include <filesystem>
#include <optional>

#include "common/Errors.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "handlers/FormatRegistry.h"
#include "jobs/FileTypes.h"
#include "jobs/InsertionRun.h"
#include "jobs/OutputCheck.h"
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

std::string InsertionSummary(const InsertionTally& tally) {
  return std::to_string(tally.put_back) + (tally.put_back == 1 ? " file" : " files") +
         " put back, " + std::to_string(tally.left_out) + " left out, " +
         std::to_string(tally.unchanged) + " unchanged.";
}

namespace {

// Saves the sections of the items completed before an error, so that what they wrote can
// still go back, and tells so in the error's message.
[[noreturn]] void EndWithPartialLog(const std::string& message, const StringList& log,
                                    std::size_t completed_items, const std::string& log_path) {
  if (completed_items == 0) throw Error(message);
  try {
    SaveStringList(log_path, log);
  } catch (const std::exception& save_error) {
    throw Error(AsSentence(message) + " " + kResultLogName +
                " was not written: " + AsSentence(save_error.what()));
  }
  throw Error(AsSentence(message) + " " + kResultLogName + " lists the " +
              std::to_string(completed_items) + (completed_items == 1 ? " item" : " items") +
              " completed before the error.");
}

// Game files are validated one by one, so an error can end an insertion run after others went
// back: the message says so, and how to undo them.
[[noreturn]] void EndInsertionWithError(const std::string& message, const JobSession& session) {
  const std::int64_t put_back = session.Tally.put_back;
  if (put_back == 0) throw Error(message);
  throw Error(AsSentence(message) + " Before the error " + std::to_string(put_back) +
              (put_back == 1 ? " file was" : " files were") +
              " put back; undo restores them (quorrin-cli undo --target " + session.TargetDir +
              ", or Undo last insertion).");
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
  session.PackEntriesSeen = 0;
  session.PackEntriesChosen = 0;
  session.Tally = {};
  session.TargetDir = CurrentDirectory();
  const bool extraction = session.JobKind != jkLog && session.JobKind != jkProjectList;
  std::string summary;

  if (auto chosen = session.Dialogs.ChooseTargetDirectory(session.TargetDir)) {
    session.TargetDir = *chosen;
    // A directory that cannot be created or entered is not reported here: the first file
    // written into it fails with its own error.
    std::error_code ignored;
    std::filesystem::create_directories(NativePath(session.TargetDir), ignored);
    SetCurrentDirectory(session.TargetDir);
    status.SetTotal(0);
    status.SetTotalMax(100);
    const StringList& items = session.JobList;
    const std::string log_path = JoinPath(session.TargetDir, kResultLogName);
    // The whole list is checked before the first item writes anything.
    if (extraction) {
      CheckExtractionOutputs(session, items, log_path);
    } else {
      for (const std::string& item : items) LoadResultLog(item);
    }
    // Every insertion run can be undone: its record is open from before the first change.
    std::optional<RecordedInsertion> record;
    if (!extraction) record.emplace(session);

    std::size_t completed_items = 0;
    std::size_t completed_lines = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (status.StopRequested()) {
        status.AddResult(kStoppedByUser);
        break;
      }
      const std::string item = items[i];
      session.ResultLog.push_back("#Format: " + FormatNameOfKind(session.JobKind));
      session.ResultLog.push_back("#Source: " + item);
      try {
        dispatch(session, session.JobKind, item);
      } catch (const std::exception& error) {
        if (!extraction) EndInsertionWithError(error.what(), session);
        const StringList completed(
            session.ResultLog.begin(),
            session.ResultLog.begin() + static_cast<std::ptrdiff_t>(completed_lines));
        EndWithPartialLog(error.what(), completed, completed_items, log_path);
      }
      ++completed_items;
      completed_lines = session.ResultLog.size();
      status.SetTotal(static_cast<int>(i * 100 / items.size()));
      status.PumpMessages();
    }
    if (record) record->Finish();

    status.SetCurrentMessage("");
    status.SetExtracted("", 0);
    status.SetProgress(0);
    status.SetTotal(0);
    if (!extraction) {
      summary = InsertionSummary(session.Tally);
    } else if (session.Tally.left_out > 0) {
      // An extraction that left something out does not report plain success either.
      summary = std::to_string(session.Tally.left_out) + " left out.";
    }
  }

  if (session.TotalExtracted != 0)
    status.AddResult("Total " + std::to_string(session.TotalExtracted) + " bytes extracted.");
  if (!summary.empty()) {
    status.AddResult(summary);
    status.SetSaveLogEnabled(true);
  }
  if (!session.ResultLog.empty() && extraction)
    SaveStringList(JoinPath(session.TargetDir, kResultLogName), session.ResultLog);
  session.Dialogs.ShowInformation(
      summary.empty() ? std::string(kOperationComplete) : kOperationComplete + ("\n" + summary),
      kProcessStatusTitle);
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
