#pragma once
// The run state that the front end owns for its whole life, and the doors through which the
// run and the handlers report to it.
#include <cstdint>
#include <string>

#include "common/FileStream.h"
#include "common/StringList.h"
#include "session/JobKinds.h"
#include "session/RunDialogs.h"
#include "session/StatusSurface.h"
#include "textobject/Textobject.h"

namespace quorrin {

class JobSession {
 public:
  JobSession(StatusSurface& status, RunDialogs& dialogs);
  JobSession(const JobSession&) = delete;
  JobSession& operator=(const JobSession&) = delete;

  // A handler starts on a file: shows caption, sets the file's bar to 0 and lets the front end
  // repaint.
  void StartFile(const std::string& caption);
  // Per-file progress: refreshes the front end only when the whole percent changes.
  void OnFileProgress(int percent);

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
