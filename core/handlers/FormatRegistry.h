#pragma once
// The game file formats: their handlers and one row each, read by the dispatch of job items,
// the file-type list, the format names of the result log and the insertion run. A new format
// is a handler file in this folder, its two declarations and a row here, with a kind number of
// its own.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "session/JobKinds.h"

namespace quorrin {

class JobSession;

// The handlers of each format. Extractors take the job item's path. Inserters are called by the
// insertion run with the container open as TargetStream; they read the section's body lines
// from InsertLog starting at log_index and return the index of the next line.

// WGA data packs: every entry with data becomes a file of its own below TargetDir, with one
// line per entry record (the file's path, or "NULL") in ResultLog; the edited files go back
// into their entries' data areas of the pack at InsertTarget.
void ExtractPack(JobSession& session, const std::string& path);
int InsertPack(JobSession& session, const std::string& message_path, int log_index);

// Scripts: the quoted strings go into a text dump beside a ".dmp" string listing, the dump's
// path into ResultLog; the dump's blocks go back into the script at InsertTarget. InsertScript
// returns log_index + 1, or log_index when the dump is missing (the script then stays as it is).
void ExtractScript(JobSession& session, const std::string& source_path);
int InsertScript(JobSession& session, const std::string& message_path, int log_index);

// Text splits: the texts of every dump the split lists are pooled into a string pool file and
// an index file in TargetDir, their paths (index first) into ResultLog; every dump named by the
// index is rebuilt from the pool. MergeText returns log_index + 2.
void SplitText(JobSession& session, const std::string& source_path);
int MergeText(JobSession& session, const std::string& message_path, int log_index);

// The files an extractor will write for a job item, told without writing anything, so that a
// run can refuse outputs that would meet before its first write. A pack that cannot be read
// claims nothing (its extractor refuses it before it writes).
std::vector<std::string> ClaimPackOutputs(const JobSession& session, const std::string& path);
std::vector<std::string> ClaimScriptOutputs(const JobSession& session, const std::string& path);
std::vector<std::string> ClaimSplitOutputs(const JobSession& session, const std::string& path);

// Handles one job item of the format.
using Extractor = void (*)(JobSession& session, const std::string& path);
// Called by the insertion run with the container open as TargetStream; reads the section's
// body lines from InsertLog starting at log_index and returns the index of the next line.
using Inserter = int (*)(JobSession& session, const std::string& message_path, int log_index);
using OutputClaimer = std::vector<std::string> (*)(const JobSession& session,
                                                   const std::string& path);

struct FormatRow {
  TJobKind kind;
  std::string_view name;         // on "#Format:" lines
  std::string_view description;  // in the file-type list
  std::string_view mask;
  Extractor extract;
  Inserter insert;
  OutputClaimer claim_outputs;  // every path extract will write for a job item
};

// In the order of the file-type list.
inline constexpr std::array kFormats = {
    FormatRow{jkDataPack, "WGA", "Data packs", "*.wga", ExtractPack, InsertPack, ClaimPackOutputs},
    FormatRow{jkScript, "TXT", "Scripts", "*.txt", ExtractScript, InsertScript, ClaimScriptOutputs},
    FormatRow{jkTextSplit, "RSC", "Text splits", "*.rsc", SplitText, MergeText, ClaimSplitOutputs},
};

// The row of a kind, or of a format name (exact, case counts); nullptr when there is none.
const FormatRow* FormatOfKind(TJobKind kind);
const FormatRow* FormatNamed(std::string_view name);

}  // namespace quorrin
