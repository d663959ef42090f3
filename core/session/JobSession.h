#pragma once
// The run state that the front end owns for its whole life, and the doors through which the
// run and the handlers report to it.
#include <cstdint>
#include <functional>
#include <string>

#include "common/FileStream.h"
#include "common/StringList.h"
#include "session/JobKinds.h"
#include "session/RunDialogs.h"
#include "session/StatusSurface.h"
#include "textobject/Textobject.h"

namespace quorrin {

class ChangeJournal;

// What the insertion runs of one processing run did with the edited files they were given:
// pack entries, scripts and text dumps.
struct InsertionTally {
  std::int64_t put_back = 0;   // written into the game's files
  std::int64_t unchanged = 0;  // equal to what the game's file holds, so not written
  std::int64_t left_out = 0;   // not written; each has a line in Results that says why
};

// The text dump settings every script and text-split handler relies on; a session's TextObject
// has them, and so must any other reader of the dumps that wants to see what they see.
void SetRunTextSettings(TTextObject& text_object);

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
  // An edited file (or a part of one) that does not go back: the reason goes to Results.
  void LeaveOut(const std::string& reason);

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
  InsertionTally Tally;
  // Told before any byte of a game file changes, so that the insertion run can be undone;
  // none outside insertion runs.
  ChangeJournal* Journal = nullptr;
  // A check of an insertion run: the inserters read and plan as for the run, count into Tally
  // and report what would be left out, and stop before anything is opened for writing.
  bool CheckOnly = false;
  // With CheckOnly: a results line for every edited pack file, its size, area and headroom.
  bool CheckVerbose = false;
  // Pack entries larger than their area grow into the fill bytes behind them, or move to the
  // end of the pack.
  bool GrowPacks = false;
  // Chooses the pack entries an extraction writes, by record position (from 0, every record
  // counted) and stored name. An entry not chosen writes no file and gets a "NULL" line, so the
  // log still pairs a line with every entry. Empty: every entry.
  std::function<bool(std::int64_t record, const std::string& name)> ChoosePackEntry;
  // The code page of pack entry names (an ICU converter name, as the PO bridge takes): names
  // become file names through it, as UTF-8. Empty: a name's bytes are the file name's (which
  // must then be UTF-8 on Windows).
  std::string EntryNameEncoding;
  // Threads that write a pack's entries: 0 lets the extraction choose (every core for a pack
  // of many entries), 1 writes one entry after the other in directory order. The files, logs
  // and errors are the same whatever the number.
  int PackThreads = 0;
  // Entry records the pack extractions of this run walked, and how many of them were chosen.
  std::int64_t PackEntriesSeen = 0;
  std::int64_t PackEntriesChosen = 0;
};

}  // namespace quorrin
