#pragma once
// Replays a result log: every section's container is opened and handed, with the section's
// body lines, to the inserter of the section's format.
#include <optional>
#include <string>
#include <string_view>

#include "common/StringList.h"

namespace quorrin {

class JobSession;

// The handler of logs and project-list items.
void RunInsertion(JobSession& session, const std::string& log_path);

// Loads a result log, raising "Cannot open file PATH" when it cannot be read and "PATH is not a
// result log" when no line of it opens a "#Source:" section (a pack, a script, an empty file);
// and one this system cannot follow (CheckLogNames).
StringList LoadResultLog(const std::string& path);

// The leading run of non-blank characters after any blanks; empty for a blank line.
std::string_view FirstWord(std::string_view line);

inline constexpr std::string_view kFormatKeyword = "#Format:";
inline constexpr std::string_view kSourceKeyword = "#Source:";
inline constexpr std::string_view kTargetKeyword = "#Target";

// A keyword line as the replay reads it: the keyword, and the value that is the line with the
// keyword's length and one more character removed from its start.
struct LogKeywordLine {
  std::string_view keyword;
  std::string value;
};
std::optional<LogKeywordLine> ReadLogKeywordLine(const std::string& line);

}  // namespace quorrin
