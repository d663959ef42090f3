#pragma once
// Where an extractor's output file lands below the run's target directory.
#include <string>

namespace quorrin {

class JobSession;

// The full path of the output named rel_name (may hold several levels; empty = the source's
// own name) for the job item source_path. A hand-filled list puts it into TargetDir; a scanned
// list mirrors the source's place below ScanRoot. Every missing directory on the way is
// created, level by level; one that cannot be raises "Cannot create folder DIR: REASON.".
std::string MakeTargetPath(const JobSession& session, const std::string& source_path,
                           const std::string& rel_name);

// The path that MakeTargetPath returns, without creating anything.
std::string BuildTargetPath(const JobSession& session, const std::string& source_path,
                            const std::string& rel_name);

}  // namespace quorrin
