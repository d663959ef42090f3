#include "handlers/FormatRegistry.h"

#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/PathText.h"
#include "handlers/OutputNames.h"
#include "handlers/ScriptScan.h"
#include "handlers/TargetPath.h"
#include "session/JobSession.h"
#include "textobject/IniDumpWriter.h"

namespace quorrin {

namespace {

// Extracting into the script's own directory would make the dump replace the script.
void RefuseDumpOverScript(const std::string& dump_path, const std::string& source_path) {
  if (SameFile(dump_path, source_path))
    throw Error(CannotCreateFile(dump_path) + ": it is the script being extracted");
}

// The listing bears the dump's name with ".dmp". When that is a dump itself (of a script named
// *.dmp, this one or another of the run), the listing goes beside its own dump with ".dmp" added,
// so a listing never replaces a dump.
std::string ListingPath(const std::string& dump_path, const StringList& result_log) {
  const std::string listing = ScriptListingPath(dump_path);
  if (SameFile(listing, dump_path)) return dump_path + ".dmp";
  if (PathExists(listing)) {
    for (const std::string& logged : result_log) {
      if (logged == listing) return dump_path + ".dmp";
    }
  }
  return listing;
}

}  // namespace

void ExtractScript(JobSession& session, const std::string& source_path) {
  const std::string data = ReadWholeFile(source_path);
  const std::string file_name = FileNamePart(source_path);
  const std::string dump_path = ScriptDumpPath(session, source_path);
  CreateDirectoriesOf(dump_path);
  RefuseDumpOverScript(dump_path, source_path);
  session.ResultLog.push_back(dump_path);
  // The dump's bytes are those of the session's text object, written through one buffer.
  IniDumpWriter dump(dump_path);

  session.StartFile("Processing " + file_name + "...");

  StringList listing;
  const std::string_view scanned = ScannedPart(data);
  WalkScriptLines(
      data,
      [&](ScriptLine line) {
        if (!line.ended) return;
        const bool closed = ScanScriptLine(scanned, line.begin, line.end, [&](ScriptString found) {
          std::string text(scanned.substr(found.begin, found.end - found.begin));
          dump.Write(text);
          listing.push_back(std::move(text));
        });
        if (!closed) session.LeaveOut(source_path + ": text brackets not closed!");
      },
      [&](int percent) { session.OnFileProgress(percent); });
  dump.Finish();

  SaveStringList(ListingPath(dump_path, session.ResultLog), listing);
}

}  // namespace quorrin
