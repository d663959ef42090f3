#pragma once
// Project lists: one result log per line, for an insertion run over several logs.
#include <string>

#include "common/StringList.h"

namespace quorrin {

// The logs a project list names, in order: blank lines are skipped, and a relative line is
// taken relative to the list's own folder, so that a list moved together with its logs still
// finds them. Raises "Cannot open file PATH" when the list cannot be read.
StringList LoadProjectList(const std::string& path);

// The logs of several project lists (a directory scan's), one list after the other.
StringList LoadProjectLists(const StringList& paths);

}  // namespace quorrin
