#pragma once
// Scripts (format "TXT"), both directions, through the run state's one TextObject.
#include <string>

namespace quorrin {

class JobSession;

// Writes the quoted strings of a script into a text dump beside a ".dmp" string listing and
// appends the dump's path to ResultLog.
void ExtractScript(JobSession& session, const std::string& source_path);

// Puts the blocks of the section's text dump back into the script at InsertTarget. Returns
// log_index + 1, or log_index when the dump is missing (the script then stays as it is).
int InsertScript(JobSession& session, const std::string& message_path, int log_index);

}  // namespace quorrin
