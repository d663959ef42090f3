/*
 * Builds the texts of the box that ends a window run. LeftOutLine turns the first left-out message
 * into a plain sentence. It recognises the "FILE greater by N bytes." form and finds that file's
 * pack by reading the job list's logs again through PackOfEntry. CompletionBoxText puts that line
 * above the run's summary. WindowResultLine rewrites an insertion run's undo-record line so it
 * names the window's undo command.
 */
#include "CompletionBox.h"

#include "common/CountText.h"
#include "common/PathText.h"
#include "common/StringList.h"
#include "jobs/ProcessingRun.h"

namespace quorrin::app {

namespace {

constexpr std::string_view kGreaterBy = " greater by ";
constexpr std::string_view kBytesEnd = " bytes.";
constexpr std::string_view kSourceLine = "#Source: ";

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The pack whose section of a log lists entry_file; empty when no log can say.
std::string PackOfEntry(const std::vector<std::string>& logs, const std::string& entry_file) {
  // Logs are read in order. In each, a "#Source: " line sets the current pack for the lines after
  // it. The first line equal to entry_file that comes after a pack was set gives the answer.
  for (const std::string& log : logs) {
    try {
      std::string source;
      for (const std::string& line : LoadStringList(log)) {
        if (line.rfind(kSourceLine, 0) == 0) source = line.substr(kSourceLine.size());
        if (line == entry_file && !source.empty()) return source;
      }
    } catch (const std::exception&) {
      // A log that cannot be read again names no pack; the line says "its pack".
    }
  }
  return {};
}

}  // namespace

std::string LeftOutLine(const std::vector<std::string>& left_out, std::int64_t count,
                        const std::vector<std::string>& logs, bool grow_packs, bool check) {
  if (count <= 0 || left_out.empty()) return {};
  const std::string& first = left_out.front();
  std::string reason = first;
  bool too_large = false;
  // For example, "a/0001_credits.txt greater by 17 bytes." splits at the last " greater by " into
  // file "a/0001_credits.txt" and bytes "17", the text before the closing " bytes.".
  const std::size_t greater = first.rfind(kGreaterBy);
  if (greater != std::string::npos && EndsWith(first, kBytesEnd)) {
    const std::string file = first.substr(0, greater);
    const std::string bytes = first.substr(
        greater + kGreaterBy.size(), first.size() - greater - kGreaterBy.size() - kBytesEnd.size());
    const std::string pack = PackOfEntry(logs, file);
    reason = FileNamePart(file) + " is " + bytes + " bytes larger than its place in " +
             (pack.empty() ? std::string("its pack") : FileNamePart(pack)) + ".";
    too_large = true;
  }
  // A reason that does not end in '.' or '!' gets a full stop, so the hint sentences appended
  // after it read correctly.
  if (!reason.empty() && reason.back() != '.' && reason.back() != '!') reason += '.';
  const std::string verb = check ? " would be" : (count == 1 ? " was" : " were");
  std::string line = Counted(count, "file", "files") + verb + " left out" +
                     (count == 1 ? ": " : "; the first: ") + reason;
  // The Grow packs hint is added only for a size reason while that option is off. A check run's
  // text leaves out the pointer to Check (F6).
  if (too_large && !grow_packs)
    line += check ? " Grow packs puts larger files at the end of the pack."
                  : " Check (F6) lists every such file; Grow packs puts larger files at the "
                    "end of the pack.";
  else if (count > 1)
    line += " The results list every one.";
  return line;
}

std::string CompletionBoxText(const RunOutcome& outcome, const std::string& left_out_line) {
  if (left_out_line.empty()) return CompletionText(outcome);
  return outcome.Summary.empty() ? left_out_line : left_out_line + "\n" + outcome.Summary;
}

std::string WindowResultLine(const std::string& line) {
  constexpr std::string_view kCommand = " (quorrin-cli undo --target ";
  constexpr std::string_view kRestores = " restores the game files).";
  // rfind finds the last occurrence of the command. The line changes only when it starts with
  // "Undo record: " and ends with the restores text; otherwise it is returned unchanged.
  const std::size_t command = line.rfind(kCommand);
  if (line.rfind("Undo record: ", 0) != 0 || command == std::string::npos ||
      !EndsWith(line, kRestores))
    return line;
  return line.substr(0, command) +
         " (\"Undo last insertion\", Ctrl+Alt+Z, restores the game files).";
}

}  // namespace quorrin::app
