#pragma once
// The check of an extraction run's outputs before its first write: no two job items may write
// the same file, and no output may replace a job item or the run's own result log.
#include <string>

#include "common/StringList.h"

namespace quorrin {

class JobSession;

// Raises an Error naming the file and the job items involved when the outputs that the items'
// formats claim (with the run state as it is now: TargetDir, ListFromScan, ScanRoot) meet each
// other, a job item, or result_log_path. Also refuses an item whose path holds a line break.
void CheckExtractionOutputs(const JobSession& session, const StringList& items,
                            const std::string& result_log_path);

}  // namespace quorrin
