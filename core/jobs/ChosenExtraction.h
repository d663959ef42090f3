#pragma once
// Extracting the entries of one pack that a user picked, for a browser of the pack's records.
#include <cstdint>
#include <string>
#include <vector>

namespace quorrin {

class JobSession;

// A processing run over the one pack at pack_path that writes only the entries at the given
// record positions (as ReadPackRecords numbers them), exactly as "run --type wga --only" does:
// into the session's TargetDir, decided beforehand, a chosen entry lands where a
// full extraction puts it, every other record gets a "NULL" line in result.log, and the run's
// check, status and summary are those of any run. The session's job list, kind and choice are
// restored afterwards, also when the run raises an error. PackEntriesChosen and PackEntriesSeen
// tell the counts afterwards.
void ExtractChosenEntries(JobSession& session, const std::string& pack_path,
                          const std::vector<std::int64_t>& records);

}  // namespace quorrin
