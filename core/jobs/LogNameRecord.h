#pragma once
// The result log's record of how the names in a section's body lines were made: the line
// "#Target names: %XX" between the section's format and source lines, written where names
// taken from a game file were mapped for Windows. "#Target" is the keyword every reader
// recognises and otherwise ignores, so a reader that knows no record still replays the
// section by its paths, which name the mapped files.
#include <string>
#include <string_view>

#include "common/StringList.h"

namespace quorrin {

inline constexpr std::string_view kNamesRecordWord = "names:";

// "#Target names: " and the rule's name (kWindowsNameMappingRule).
std::string WindowsNamesLine();

// Refuses a log that this program cannot follow, before anything of it is put back: a names
// record of a rule it does not know; and with windows_names (on Windows), a body line naming a
// file Windows cannot hold, which a log written elsewhere may hold. The error names the log's
// line and, in a pack's section, the entry record.
void CheckLogNames(const StringList& log, const std::string& log_path, bool windows_names);

}  // namespace quorrin
