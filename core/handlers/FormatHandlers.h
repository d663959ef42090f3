#pragma once
// The extractors and inserters of the game file formats. Extractors take the job item's path;
// inserters are called by the insertion run with the container open as TargetStream, read
// their body lines from InsertLog starting at log_index, and return the index of the next line.
#include <string>

namespace quorrin {

class JobSession;

// WGA data packs.
void ExtractPack(JobSession& session, const std::string& path);
int InsertPack(JobSession& session, const std::string& message_path, int log_index);

}  // namespace quorrin
