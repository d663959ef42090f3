#pragma once
// String-list files: job lists, logs, project lists, listings, index and pool files.
// Saved with CR LF after every line; read splitting at CR LF, lone CR and lone LF, a NUL
// ending the text. Bytes pass unchanged, no byte-order mark is written or recognised.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorrin {

using StringList = std::vector<std::string>;

StringList SplitStringListText(std::string_view text);
std::string JoinStringListText(const StringList& lines);

// Loading raises "Cannot open file %s". Saving replaces the file whole (written beside, then
// renamed) and raises "Cannot create file %s" or "Stream write error: PATH", the old file kept.
StringList LoadStringList(const std::string& path);
void SaveStringList(const std::string& path, const StringList& lines);

// Line index of a list, raising "List index out of bounds (%d)" outside it.
const std::string& LineAt(const StringList& lines, std::int64_t index);

}  // namespace quorrin
