#include "handlers/FormatRegistry.h"

#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/PathText.h"
#include "common/ReplacementFile.h"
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

}  // namespace

void ExtractScript(JobSession& session, const std::string& source_path) {
  const std::string data = ReadWholeFile(source_path);
  const std::string file_name = FileNamePart(source_path);
  const std::string dump_path = ScriptDumpPath(session, source_path);
  CreateDirectoriesOf(dump_path);
  RefuseDumpOverScript(dump_path, source_path);
  session.Outcome.ResultLog.push_back(dump_path);
  // The dump's bytes are those of the session's text object, written through one buffer.
  IniDumpWriter dump(dump_path);

  session.StartFile("Processing " + file_name + "...");

  // The listing's lines, gathered as the file will hold them: one text and a line break each.
  std::string listing;
  // Never more than the script: every text stood between two quotes there.
  listing.reserve(data.size());
  const std::string_view scanned = ScannedPart(data);
  WalkScriptLines(
      data,
      [&](ScriptLine line) {
        if (!line.ended) return;
        const bool closed = ScanScriptLine(scanned, line.begin, line.end, [&](ScriptString found) {
          const std::string_view text = scanned.substr(found.begin, found.end - found.begin);
          dump.Write(text);
          listing += text;
          listing += "\r\n";
        });
        if (!closed) session.LeaveOut(source_path + ": text brackets not closed!");
      },
      [&](int percent) { session.OnFileProgress(percent); });
  dump.Finish();

  // Written beside and renamed, as every string list is.
  ReplaceFileContents(WrittenListingPath(dump_path, session.Outcome.ResultLog), listing);
}

}  // namespace quorrin
