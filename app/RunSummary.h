#pragma once
// The line a run ends with in the window: what it wrote and where that is.
#include <string>

#include "session/JobSession.h"

namespace quorrin::app {

// "3 files (5200 bytes) extracted into DIR, listed in DIR/result.log; 0 left out."
// Only files that are there count, each once: a script without strings has no dump.
std::string ExtractionSummaryLine(const RunOutcome& outcome, const std::string& target_dir);

// Where an insertion run into target_dir wrote: the game files in place, and where its undo
// record is; empty when it changed no game file.
std::string InsertionSummaryLine(const RunOutcome& outcome, const std::string& target_dir);

}  // namespace quorrin::app
