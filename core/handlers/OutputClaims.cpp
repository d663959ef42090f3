#include "handlers/FormatRegistry.h"

#include "common/Errors.h"
#include "common/FileStream.h"
#include "handlers/OutputNames.h"
#include "handlers/PackFormat.h"
#include "handlers/TargetPath.h"

namespace quorrin {

std::vector<std::string> ClaimPackOutputs(const JobSession& session, const std::string& path) {
  std::vector<std::string> claims;
  try {
    FileStream stream(path, FileStream::Mode::Read);
    PackDirectory directory(stream, path);
    const std::string pack_base = PackBaseOf(path);
    std::int64_t file_number = 0;
    directory.Walk(true, [&](const PackEntry& entry) {
      if (entry.data_size == 0) return;
      claims.push_back(BuildTargetPath(
          session, path, PackEntryRelName(pack_base, entry.file_name, file_number++)));
    });
  } catch (const Error&) {
    // A pack that cannot be read writes nothing: its extractor refuses it, with the reason,
    // before its first write.
    return {};
  }
  return claims;
}

std::vector<std::string> ClaimScriptOutputs(const JobSession& session, const std::string& path) {
  const std::string dump = ScriptDumpPath(session, path);
  return {dump, ScriptListingPath(dump)};
}

std::vector<std::string> ClaimSplitOutputs(const JobSession& session, const std::string& path) {
  return {SplitIndexPath(session, path), SplitPoolPath(session, path)};
}

}  // namespace quorrin
