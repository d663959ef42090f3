#pragma once
// The handlers of scripts (format "TXT") and text splits (format "RSC"), both directions.
// They work through the run state's one TextObject.
#include <string>

namespace quorrin {

class JobSession;

// Writes the quoted strings of a script into a text dump beside a ".dmp" string listing and
// appends the dump's path to ResultLog.
void ExtractScript(JobSession& session, const std::string& source_path);

// Puts the blocks of the section's text dump back into the script at InsertTarget. Returns
// log_index + 1, or log_index when the dump is missing (the script then stays as it is).
int InsertScript(JobSession& session, const std::string& message_path, int log_index);

// Pools the texts of every dump a text split lists into a string pool file and an index file
// in TargetDir, and appends their paths (index first) to ResultLog.
void SplitText(JobSession& session, const std::string& source_path);

// Rebuilds every dump named by the section's index file from the string pool file. Returns
// log_index + 2.
int MergeText(JobSession& session, const std::string& message_path, int log_index);

// The path with the extension of its file name replaced (or added when it has none).
std::string WithFileExtension(const std::string& path, const std::string& extension);

}  // namespace quorrin
