#include "jobs/ProcessingRun.h"

#include <filesystem>
#include <optional>

#include "common/CountText.h"
#include "common/Errors.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "handlers/FormatRegistry.h"
#include "handlers/KeptPool.h"
#include "jobs/FileTypes.h"
#include "jobs/InsertionRun.h"
#include "jobs/LogNameRecord.h"
#include "jobs/OutputCheck.h"
#include "jobs/UndoStore.h"

namespace quorrin {

std::string InsertionSummary(const InsertionTally& tally, bool check) {
  // Growing changes the pack's layout: the summary says so, not only the results.
  const std::string grown = tally.grown > 0
                                ? " (" + std::to_string(tally.grown) + " grown past " +
                                      (tally.grown == 1 ? "its" : "their") + " old size)"
                                : std::string();
  return Counted(tally.put_back, "file", "files") + (check ? " would be put back" : " put back") +
         grown + ", " + std::to_string(tally.left_out) + " left out, " +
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
              Counted(completed_items, "item", "items") + " completed before the error.");
}

// Game files are validated one by one, so an error can end an insertion run after others went
// back: the message says so, and how to undo them.
[[noreturn]] void EndInsertionWithError(const std::string& message, const JobSession& session) {
  const std::int64_t put_back = session.Outcome.Tally.put_back;
  if (put_back == 0) throw Error(message);
  throw Error(AsSentence(message) + " Before the error " +
              Counted(put_back, "file was", "files were") +
              " put back; undo restores them (quorrin-cli undo --target " +
              session.Inputs.TargetDir + ", or Undo last insertion).");
}

}  // namespace

const RunOutcome& ProcessRun(JobSession& session, const JobDispatch& dispatch) {
  StatusSurface& status = session.Status;
  RunInputs& inputs = session.Inputs;
  RunOutcome& outcome = session.Outcome;
  outcome = {};
  if (inputs.JobList.empty()) return outcome;
  // Every path the run writes is built on the target, never on the current directory: a
  // relative target is taken from it here, once.
  if (inputs.TargetDir.empty()) {
    inputs.TargetDir = CurrentDirectory();
  } else if (!NativePath(inputs.TargetDir).is_absolute()) {
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(NativePath(inputs.TargetDir), error);
    if (!error) inputs.TargetDir = Utf8Path(absolute.lexically_normal());
  }
  const bool extraction = !IsInsertionKind(inputs.JobKind);
  const bool check = inputs.CheckOnly;
  if (check && extraction)
    throw Error("Only result logs and project lists can be checked; an extraction has no check.");

  // A check writes nothing, not even the target. A run names the folder it cannot make, rather
  // than the first file it then cannot create in it.
  if (!check) CreateDirectories(inputs.TargetDir);
  status.SetTotal(0);
  status.SetTotalMax(100);
  const StringList& items = inputs.JobList;
  const std::string log_path = JoinPath(inputs.TargetDir, kResultLogName);
  // The whole list is checked before the first item writes anything.
  if (extraction) {
    CheckExtractionOutputs(session, items, log_path);
  } else {
    for (const std::string& item : items) LoadResultLog(item);
  }
  // Every insertion run can be undone: its record is open from before the first change. A
  // check opens none, and leaves an interrupted run's record for the next run or undo to roll
  // back: it only says that one is waiting.
  std::optional<RecordedInsertion> record;
  if (!extraction && !check) record.emplace(session);
  if (check) ReportInterruptedInsertion(session);

  std::size_t completed_items = 0;
  std::size_t completed_lines = 0;
  bool stopped = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A check tells everything, whatever.
    if (session.StopRequested() && !check) {
      stopped = true;
      break;
    }
    const std::string item = items[i];
    outcome.ResultLog.push_back("#Format: " + FormatNameOfKind(inputs.JobKind));
    outcome.ResultLog.push_back("#Source: " + item);
    session.NamesMapped = false;
    try {
      dispatch(session, inputs.JobKind, item);
      // The record goes before the source line, where a reader that knows none skips it.
      if (session.NamesMapped && extraction) {
        const auto source_line =
            outcome.ResultLog.begin() + static_cast<std::ptrdiff_t>(completed_lines + 1);
        outcome.ResultLog.insert(source_line, WindowsNamesLine());
      }
    } catch (const std::exception& error) {
      // A check put nothing back, whatever its tally says would go.
      if (check) throw;
      if (!extraction) EndInsertionWithError(error.what(), session);
      const StringList completed(
          outcome.ResultLog.begin(),
          outcome.ResultLog.begin() + static_cast<std::ptrdiff_t>(completed_lines));
      EndWithPartialLog(error.what(), completed, completed_items, log_path);
    }
    ++completed_items;
    completed_lines = outcome.ResultLog.size();
    status.SetTotal(static_cast<int>(i * 100 / items.size()));
    // An inserter that was stopped half-way through its item said so.
    if (outcome.Stopped) {
      stopped = true;
      break;
    }
  }
  if (stopped) {
    outcome.Stopped = true;
    status.AddResult(kStoppedByUser);
  }
  if (record) record->Finish();

  status.SetCurrentMessage("");
  status.SetProgress(0);
  status.SetTotal(0);
  std::string summary;
  if (!extraction) {
    summary = InsertionSummary(outcome.Tally, check);
  } else if (outcome.Tally.left_out > 0) {
    // An extraction that left something out does not report plain success either.
    summary = std::to_string(outcome.Tally.left_out) + " left out.";
  }
  if (const auto note = MergedWithoutKeptPoolLine(outcome)) status.AddResult(*note);
  if (outcome.TotalExtracted != 0)
    status.AddResult("Total " + std::to_string(outcome.TotalExtracted) + " bytes extracted.");
  if (!summary.empty()) status.AddResult(summary);
  if (!outcome.ResultLog.empty() && extraction) {
    SaveStringList(log_path, outcome.ResultLog);
    outcome.ResultLogPath = log_path;
  }
  outcome.Summary = summary;
  return outcome;
}

RunOutcome RunJobList(RunInputs inputs, StatusSurface& status, const std::atomic<bool>& stop,
                      const JobDispatch& dispatch) {
  JobSession session(status, &stop);
  session.Inputs = std::move(inputs);
  try {
    ProcessRun(session, dispatch);
  } catch (const std::exception& error) {
    session.Outcome.Error = error.what();
    if (session.Outcome.Error.empty()) session.Outcome.Error = "Unknown error.";
  }
  return std::move(session.Outcome);
}

std::string CompletionText(const RunOutcome& outcome) {
  return outcome.Summary.empty() ? std::string(kOperationComplete)
                                 : kOperationComplete + ("\n" + outcome.Summary);
}

void DispatchJob(JobSession& session, TJobKind kind, const std::string& path) {
  if (IsInsertionKind(kind)) {
    RunInsertion(session, path);
  } else if (const FormatRow* format = FormatOfKind(kind)) {
    format->extract(session, path);
  }
}

}  // namespace quorrin
