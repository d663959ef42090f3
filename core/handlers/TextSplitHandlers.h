#pragma once
// Text splits (format "RSC"), both directions, through the run state's one TextObject.
#include <string>

namespace quorrin {

class JobSession;

// Pools the texts of every dump a text split lists into a string pool file and an index file
// in TargetDir, and appends their paths (index first) to ResultLog.
void SplitText(JobSession& session, const std::string& source_path);

// Rebuilds every dump named by the section's index file from the string pool file. Returns
// log_index + 2.
int MergeText(JobSession& session, const std::string& message_path, int log_index);

}  // namespace quorrin
