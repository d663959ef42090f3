#pragma once
// WGA data packs (format "WGA"), both directions.
#include <string>

namespace quorrin {

class JobSession;

// Writes every entry with data to a file of its own below TargetDir and appends one line per
// entry record (the file's path, or "NULL") to ResultLog.
void ExtractPack(JobSession& session, const std::string& path);

// Copies each edited file named by the section's body lines back into its entry's data area
// of the pack at InsertTarget. Returns the index of the line after the section.
int InsertPack(JobSession& session, const std::string& message_path, int log_index);

}  // namespace quorrin
