/*
 * Works out where an extractor's output goes. A source lying below ScanRoot in a scanned list
 * keeps its relative place under TargetDir; any other source goes straight into TargetDir.
 * MakeTargetPath is BuildTargetPath plus creating the directories.
 */
#include "handlers/TargetPath.h"

#include "common/PathText.h"
#include "session/JobSession.h"

namespace quorrin {

std::string BuildTargetPath(const JobSession& session, const std::string& source_path,
                            const std::string& rel_name) {
  std::string path;
  // A source that does not lie below ScanRoot cannot be mirrored; it is treated like a
  // hand-filled item rather than landing beside the target directory.
  const std::string& root = session.Inputs.ScanRoot;
  // Besides the prefix test, the root must end at a path boundary. For example, root "D:\game"
  // does not mirror "D:\games\a.txt", because 's' follows the root.
  const bool mirrored = session.Inputs.ListFromScan && !root.empty() &&
                        source_path.size() > root.size() &&
                        source_path.compare(0, root.size(), root) == 0 &&
                        (IsPathSeparator(root.back()) || IsPathSeparator(source_path[root.size()]));
  if (!mirrored) {
    path = JoinPath(session.Inputs.TargetDir, rel_name.empty() ? FileNamePart(source_path)
                                                               : WithPlatformSeparators(rel_name));
  } else {
    // This is never empty, since the source is longer than the root, so front() has a character to
    // read.
    std::string below = WithPlatformSeparators(source_path.substr(root.size()));
    // It starts without a separator only when the root itself ended with one.
    if (!IsPathSeparator(below.front())) below.insert(below.begin(), kPathSeparator);
    path = session.Inputs.TargetDir + below;
    // Here rel_name takes the place of the file name while staying in the mirrored directory.
    if (!rel_name.empty()) path = DirectoryPart(path) + WithPlatformSeparators(rel_name);
  }
  return path;
}

std::string MakeTargetPath(const JobSession& session, const std::string& source_path,
                           const std::string& rel_name) {
  std::string path = BuildTargetPath(session, source_path, rel_name);
  CreateDirectoriesOf(path);
  return path;
}

}  // namespace quorrin
