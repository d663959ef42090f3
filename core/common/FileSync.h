#pragma once
// Making what was written reach the disk: a file's contents, or a directory's entries (the
// names created, renamed or removed in it).
#include <string>

namespace quorrin {

// Raises "Stream write error: PATH" when path cannot be opened or synced.
void SyncFile(const std::string& path);
// Does nothing where directories cannot be synced; raises like SyncFile otherwise.
void SyncDirectory(const std::string& path);

}  // namespace quorrin
