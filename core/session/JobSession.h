#pragma once
// One run of the job list as the engine sees it: what the front end decided before it started
// (RunInputs), what it did (RunOutcome), and the state its handlers share while it goes on.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "common/FileNameRule.h"
#include "common/FileStream.h"
#include "common/StringList.h"
#include "session/JobKinds.h"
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
  std::int64_t grown = 0;      // of put_back: pack entries that grew (Grow packs)
};

// Everything a run needs, decided before it starts: the engine asks nothing on the way.
struct RunInputs {
  StringList JobList;
  TJobKind JobKind = 0;
  // Where an extraction writes and an insertion keeps its undo record; created when missing.
  std::string TargetDir;
  // The job list came from a directory scan below ScanRoot: outputs mirror the tree below it.
  bool ListFromScan = false;
  std::string ScanRoot;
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
  // Names taken from game files (entries, their kinds, packs) become names Windows can hold
  // (MapNameForWindows), and the result log says so. Always on Windows, which could hold no
  // other; a run elsewhere may ask for it, for a working tree that moves to Windows.
  bool WindowsNames = kWindowsNamesHere;
  // Threads that write a pack's entries: 0 lets the extraction choose (every core for a pack
  // of many entries), 1 writes one entry after the other in directory order. The files, logs
  // and errors are the same whatever the number.
  int PackThreads = 0;
};

// What a run did, for the front end to show once it is over.
struct RunOutcome {
  InsertionTally Tally;
  // Bytes of extracted pack entries; 64-bit so that big packs do not overflow.
  std::int64_t TotalExtracted = 0;
  // Entry records the pack extractions walked, and how many of them were chosen.
  std::int64_t PackEntriesSeen = 0;
  std::int64_t PackEntriesChosen = 0;
  // The lines of result.log an extraction wrote (or would have, up to an error).
  StringList ResultLog;
  // result.log of an extraction once written; empty otherwise.
  std::string ResultLogPath;
  // The undo record an insertion run kept; empty when it changed no game file.
  std::string UndoRecordDir;
  // The run ended early at the stop flag, after the file it was on.
  bool Stopped = false;
  // The message of the error that ended the run; empty when none did.
  std::string Error;
  // Text-split pools merged without a usable copy of the pool as split, each once as
  // "POOL (why)": every block of their texts took the pool's text.
  StringList PoolsWithoutKeptPool;
  // The line that sums the run up ("3 files put back, ..."); empty when there is none.
  std::string Summary;
};

// The text dump settings every script and text-split handler relies on; a session's TextObject
// has them, and so must any other reader of the dumps that wants to see what they see.
void SetRunTextSettings(TTextObject& text_object);

class JobSession {
 public:
  // stop, when given, is the run's stop flag: set from any thread (or a signal handler), the
  // run ends after the file it is on.
  explicit JobSession(StatusSurface& status, const std::atomic<bool>* stop = nullptr);
  JobSession(const JobSession&) = delete;
  JobSession& operator=(const JobSession&) = delete;

  // A handler starts on a file: shows its caption and sets the file's bar to 0.
  void StartFile(const std::string& caption);
  // Per-file progress: reported only when the whole percent changes.
  void OnFileProgress(int percent);
  // An edited file (or a part of one) that does not go back: the reason goes to Results.
  void LeaveOut(const std::string& reason);
  // Whether the front end asked the run to stop.
  bool StopRequested() const { return stop_ && stop_->load(std::memory_order_relaxed); }

  RunInputs Inputs;
  RunOutcome Outcome;

  // What the run and its handlers share while it goes on.
  StatusSurface& Status;
  // The one text dump component that the script and text-split handlers share.
  TTextObject TextObject;
  // Set by an extractor that mapped a name taken from the game file for Windows (WindowsNames):
  // the run then records the mapping in the item's section of the log.
  bool NamesMapped = false;
  // Told before any byte of a game file changes, so that the insertion run can be undone;
  // none outside insertion runs.
  ChangeJournal* Journal = nullptr;
  // The replay of a result log: its lines, the kind of the section being replayed, and the
  // game file it names, open while its inserter runs (closed when there is none).
  StringList InsertLog;
  std::uint8_t InsertKind = 0;
  std::string InsertTarget;
  FileStream TargetStream;

 private:
  const std::atomic<bool>* stop_;
};

}  // namespace quorrin
