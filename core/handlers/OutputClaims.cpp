/*
 * Lists, for each kind of extraction, the paths it would write for a source file, using the same
 * naming functions as the extractors so that a run's outputs can be checked before anything is
 * written. Script claims are the dump and its listing, and split claims are the index, the pool
 * and the pool's kept copy. Pack claims come from walking the pack's directory and keeping only
 * chosen entries with data.
 */
#include "handlers/FormatRegistry.h"

#include "common/Errors.h"
#include "common/FileStream.h"
#include "handlers/OutputNames.h"
#include "handlers/PackChoice.h"
#include "handlers/PackFormat.h"
#include "handlers/PackListing.h"
#include "handlers/TargetPath.h"
#include "session/JobSession.h"

namespace quorrin {

std::vector<std::string> ClaimPackOutputs(const JobSession& session, const std::string& path) {
  std::vector<std::string> claims;
  try {
    FileStream stream(path, FileStream::Mode::Read);
    PackDirectory directory(stream, path);
    WalkPackOutputs(directory, path, session.Inputs,
                    [&](const PackEntry& entry, const std::string& rel_name) {
                      // An empty relative name marks an entry that writes no file, so it claims
                      // nothing.
                      if (rel_name.empty()) return;
                      if (!IsChosen(session.Inputs.ChoosePackEntry, entry.record, entry.name))
                        return;
                      claims.push_back(BuildTargetPath(session, path, rel_name));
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
  const std::string pool = SplitPoolPath(session, path);
  return {SplitIndexPath(session, path), pool, SplitOriginalPoolPath(pool)};
}

}  // namespace quorrin
