#include "handlers/TargetPath.h"

#include <filesystem>
#include <system_error>

#include "common/PathText.h"
#include "session/JobSession.h"

namespace quorrin {

namespace {

// Length of the root prefix that is taken to exist: "/" on POSIX, "X:\" on Windows.
std::size_t RootPrefixLength(const std::string& dir) {
#ifdef _WIN32
  if (dir.size() >= 3 && dir[1] == ':' && IsPathSeparator(dir[2])) return 3;
  return 0;
#else
  return !dir.empty() && dir[0] == '/' ? 1 : 0;
#endif
}

}  // namespace

void CreateDirectoriesOf(const std::string& path) {
  const std::string dir = DirectoryPart(path);
  // Most outputs go into a directory that an earlier output already needed.
  if (dir.empty() || PathExists(dir)) return;

  const std::size_t root = RootPrefixLength(dir);
  std::string done = dir.substr(0, root);
  std::size_t start = root;
  while (start < dir.size()) {
    std::size_t end = start;
    while (end < dir.size() && !IsPathSeparator(dir[end])) ++end;
    done.append(dir, start, end - start);
    // Empty levels come from doubled separators; the file system reads them as one.
    if (end > start && !PathExists(done)) {
      std::error_code ignored;
      std::filesystem::create_directory(std::filesystem::path(done), ignored);
    }
    if (end < dir.size()) done.push_back(dir[end]);
    start = end + 1;
  }
}

std::string BuildTargetPath(const JobSession& session, const std::string& source_path,
                            const std::string& rel_name) {
  std::string path;
  // A source that does not lie below ScanRoot cannot be mirrored; it is treated like a
  // hand-filled item rather than landing beside the target directory.
  const std::string& root = session.ScanRoot;
  const bool mirrored = session.ListFromScan && !root.empty() && source_path.size() > root.size() &&
                        source_path.compare(0, root.size(), root) == 0 &&
                        (IsPathSeparator(root.back()) || IsPathSeparator(source_path[root.size()]));
  if (!mirrored) {
    path = JoinPath(session.TargetDir, rel_name.empty() ? FileNamePart(source_path) : rel_name);
  } else {
    std::string below = source_path.substr(root.size());
    if (!IsPathSeparator(below.front())) below.insert(below.begin(), kPathSeparator);
    path = session.TargetDir + below;
    if (!rel_name.empty()) path = DirectoryPart(path) + rel_name;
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
