#pragma once
// The lines of a text split file: one dump path each. Blank lines name nothing, and a relative
// line names a dump beside the list, not in whatever directory a run happens to be in.
#include <cstddef>
#include <string>
#include <string_view>

#include "common/StringList.h"

namespace quorrin {

// Empty, or blanks and tabs only.
bool IsBlankListLine(std::string_view line);

// The dumps a text split file lists, in order, each as a full path.
StringList TextSplitDumps(const StringList& lines, const std::string& list_path);

// How many dumps the lines list.
std::size_t CountTextSplitDumps(const StringList& lines);

}  // namespace quorrin
