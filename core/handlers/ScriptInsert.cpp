#include "handlers/FormatRegistry.h"

#include "common/FileStream.h"
#include "common/PathText.h"
#include "common/ReplacementFile.h"
#include "handlers/ScriptScan.h"
#include "session/JobSession.h"

namespace quorrin {

int InsertScript(JobSession& session, const std::string& message_path, int log_index) {
  const std::string& dump_path = LineAt(session.InsertLog, log_index);
  if (!PathExists(dump_path)) return log_index;

  // The script is rewritten through a file of our own; the run's stream on it must not stay.
  session.TargetStream.Close();
  const std::string data = ReadWholeFile(session.InsertTarget);
  TTextObject& text_object = session.TextObject;
  text_object.FileName = dump_path;
  text_object.New(omRead);

  session.StartFile("Processing " + FileNamePart(message_path) + "...");

  std::string output;
  output.reserve(data.size() + data.size() / 8);
  const std::string_view bytes(data);
  const std::string_view scanned = ScannedPart(bytes);
  WalkScriptLines(
      bytes,
      [&](ScriptLine line) {
        std::size_t copied = line.begin;  // first byte of the line not yet in the output
        if (line.ended) {
          ScanScriptLine(scanned, line.begin, line.end, [&](ScriptString found) {
            const std::string text = text_object.Read();
            output.append(bytes.substr(copied, found.begin - copied));
            output += text;
            output += '"';
            copied = found.end + 1;
          });
        }
        output.append(bytes.substr(copied, line.end - copied));
        if (line.ended) output += "\r\n";
      },
      [&](int percent) { session.OnFileProgress(percent); });

  ReplaceFileContents(session.InsertTarget, output, session.Journal);
  ++session.Tally.put_back;
  return log_index + 1;
}

}  // namespace quorrin
