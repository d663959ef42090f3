#include <filesystem>

#include "common/PathText.h"
#include "handlers/SafeReplace.h"
#include "handlers/ScriptScan.h"
#include "handlers/TextHandlers.h"
#include "jobs/JobSession.h"

namespace quorrin {

int InsertScript(JobSession& session, const std::string& message_path, int log_index) {
  const std::string& dump_path = LineAt(session.InsertLog, log_index);
  std::error_code error;
  if (!std::filesystem::exists(dump_path, error)) return log_index;

  // The script is rewritten through a file of our own; the run's stream on it must not stay.
  session.TargetStream.Close();
  const std::string data = ReadWholeScript(session.InsertTarget);
  TTextObject& text_object = session.TextObject;
  text_object.FileName = dump_path;
  text_object.New(omRead);

  session.Status.SetCurrentMessage("Processing " + FileNamePart(message_path) + "...");
  session.Status.SetProgress(0);
  session.Status.PumpMessages();

  std::string output;
  output.reserve(data.size() + data.size() / 8);
  const std::string_view bytes(data);
  const std::string_view scanned = ScannedPart(bytes);
  const std::size_t size = bytes.size();
  std::size_t line = 0;
  while (line < size) {
    const std::size_t line_end = FindScriptLineEnd(scanned, line);
    if (line_end == kNoLineEnd) {
      output.append(bytes.substr(line));
      line = size;
    } else {
      std::size_t copied = line;  // first byte of the line not yet in the output
      ScanScriptLine(scanned, line, line_end, [&](ScriptString found) {
        const std::string text = text_object.Read();
        output.append(bytes.substr(copied, found.begin - copied));
        output += text;
        output += '"';
        copied = found.end + 1;
      });
      output.append(bytes.substr(copied, line_end - copied));
      output += "\r\n";
      line = line_end + 2;
    }
    session.OnFileProgress(static_cast<int>(static_cast<std::uint64_t>(line) * 100 / size));
  }

  ReplaceFileContents(session.InsertTarget, output);
  return log_index + 1;
}

}  // namespace quorrin
