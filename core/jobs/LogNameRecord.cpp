/*
 * Builds the result log's names record line and checks a log before it is replayed. CheckLogNames
 * walks the log once and keeps format and section state. A format line resets that state, a names
 * record marks the next section as mapped, and a source line opens a section and uses up that
 * mark. A record naming an unknown rule, or with windows_names a body line Windows cannot hold,
 * ends the check with an error that names the log line.
 */
#include "jobs/LogNameRecord.h"

#include <optional>

#include "common/Errors.h"
#include "common/FileNameRule.h"
#include "common/WindowsNameMapping.h"
#include "handlers/OutputNames.h"
#include "jobs/FileTypes.h"
#include "jobs/InsertionRun.h"

namespace quorrin {

std::string WindowsNamesLine() {
  return std::string(kTargetKeyword) + " " + std::string(kNamesRecordWord) + " " +
         std::string(kWindowsNameMappingRule);
}

void CheckLogNames(const StringList& log, const std::string& log_path, bool windows_names) {
  const auto at_line = [&](std::size_t i) {
    return log_path + ", line " + std::to_string(i + 1) + ": ";
  };
  bool pack_format = false;
  bool recorded = false;  // a names record since the format line
  bool in_section = false;
  bool mapped = false;  // the section's names were mapped
  std::size_t first_body = 0;
  std::string container;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const std::string& line = log[i];
    if (std::optional<LogKeywordLine> keyword = ReadLogKeywordLine(line)) {
      if (keyword->keyword == kFormatKeyword) {
        pack_format = KindOfFormatName(FirstWord(keyword->value)) == jkDataPack;
        recorded = false;
        in_section = false;
      } else if (keyword->keyword == kSourceKeyword) {
        in_section = true;
        // A record covers only the section right after it, so a second source line with no new
        // record of its own counts as unmapped.
        mapped = recorded;
        recorded = false;
        first_body = i + 1;
        container = keyword->value;
      } else if (FirstWord(keyword->value) == kNamesRecordWord) {
        const std::string_view value = keyword->value;
        // The rule is the first word after "names:". For the value "names: R", find gives 0,
        // adding the word's length skips 6 characters, and FirstWord of " R" yields "R".
        const std::string_view rule =
            FirstWord(value.substr(value.find(kNamesRecordWord) + kNamesRecordWord.size()));
        if (rule != kWindowsNameMappingRule)
          throw Error(at_line(i) + "the names of the next section were made by the rule \"" +
                      NameForMessage(rule) + "\", which this program does not know");
        recorded = true;
      }
      continue;
    }
    if (!windows_names || !in_section || line.empty() || line == kNoFileLine) continue;
    const std::optional<PathNameProblem> problem = WindowsPathNameProblem(line);
    if (!problem) continue;
    std::string message = at_line(i);
    if (pack_format)
      message += "the entry record " + std::to_string(i - first_body) + " of the pack " +
                 container + " was extracted to ";
    message += NameForMessage(line) + ", a name Windows cannot hold (" +
               NameForMessage(problem->element) + ": " + problem->problem + ")";
    if (!mapped)
      message += ". The log was written where names stay as the game file holds them: extract " +
                 std::string(pack_format ? "the pack" : "the file") + " again on Windows";
    throw Error(message);
  }
}

}  // namespace quorrin
