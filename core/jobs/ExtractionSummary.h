#pragma once
// What an extraction wrote, as the window and the command line sum it up at its end.
#include <string>

#include "session/JobSession.h"

namespace quorrin {

// "3 files (5200 bytes) extracted into DIR, listed in DIR/result.log", for a run into
// target_dir. Only files of the result log that are there count, each once: a script without
// strings is listed but has no dump.
std::string ExtractionSummaryText(const RunOutcome& outcome, const std::string& target_dir);

}  // namespace quorrin
