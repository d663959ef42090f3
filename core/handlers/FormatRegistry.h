#pragma once
// The game file formats: one row each, read by the dispatch of job items, the file-type list,
// the format names of the result log and the insertion run. A new format is a handler file
// and a row here.
#include <array>
#include <string>
#include <string_view>

#include "handlers/PackHandlers.h"
#include "handlers/ScriptHandlers.h"
#include "handlers/TextSplitHandlers.h"
#include "session/JobKinds.h"

namespace quorrin {

class JobSession;

// Handles one job item of the format.
using Extractor = void (*)(JobSession& session, const std::string& path);
// Called by the insertion run with the container open as TargetStream; reads the section's
// body lines from InsertLog starting at log_index and returns the index of the next line.
using Inserter = int (*)(JobSession& session, const std::string& message_path, int log_index);

struct FormatRow {
  TJobKind kind;
  std::string_view name;         // on "#Format:" lines
  std::string_view description;  // in the file-type list
  std::string_view mask;
  Extractor extract;
  Inserter insert;
};

// In the order of the file-type list.
inline constexpr std::array kFormats = {
    FormatRow{jkDataPack, "WGA", "Data Packs", "*.wga", ExtractPack, InsertPack},
    FormatRow{jkScript, "TXT", "Scripts", "*.txt", ExtractScript, InsertScript},
    FormatRow{jkTextSplit, "RSC", "Text splits", "*.rsc", SplitText, MergeText},
};

// The row of a kind, or of a format name (exact, case counts); nullptr when there is none.
const FormatRow* FormatOfKind(TJobKind kind);
const FormatRow* FormatNamed(std::string_view name);

}  // namespace quorrin
