#pragma once
// The run state that the front end owns for its whole life, the processing run over the job
// list and the dispatch of each job item to its handler.
#include <cstdint>
#include <functional>
#include <string>

#include "common/FileStream.h"
#include "jobs/JobKinds.h"
#include "jobs/RunDialogs.h"
#include "jobs/StatusSurface.h"
#include "jobs/StringList.h"
#include "textobject/Textobject.h"

namespace quorrin {

inline constexpr const char* kOperationComplete = "Operation complete!";
inline constexpr const char* kProcessStatusTitle = "Process status:";
inline constexpr const char* kStoppedByUser = "Stopped by user.";
inline constexpr const char* kResultLogName = "result.log";

class JobSession {
 public:
  JobSession(StatusSurface& status, RunDialogs& dialogs);
  JobSession(const JobSession&) = delete;
  JobSession& operator=(const JobSession&) = delete;

  // The processing run over JobList (the window's Process button).
  void ProcessRun();
  // Handles one job item by its kind.
  void DispatchJob(TJobKind kind, const std::string& path);
  // Per-file progress: refreshes the front end only when the whole percent changes.
  void OnFileProgress(int percent);

  // The run hands every item to this; it holds DispatchJob unless a test replaces it.
  std::function<void(TJobKind, const std::string&)> OnDispatchJob;

  StatusSurface& Status;
  RunDialogs& Dialogs;

  StringList JobList;
  TJobKind JobKind = 0;
  std::uint8_t InsertKind = 0;
  std::string TargetDir;
  StringList ResultLog;
  StringList InsertLog;
  std::string InsertTarget;
  FileStream TargetStream;  // closed when there is none
  bool ListFromScan = false;
  std::string ScanRoot;
  // Bytes of extracted pack entries in this run; 64-bit so that big packs do not overflow.
  std::int64_t TotalExtracted = 0;
  // The one text dump component that the script and text-split handlers share.
  TTextObject TextObject;
};

}  // namespace quorrin
