#pragma once
// Removing a directory with everything below it.
#include <string>

namespace quorrin {

// Removes path and, when it is a directory, everything below it; a symbolic link (a reparse
// point on Windows) is removed itself, never followed. Returns true when nothing is left at
// path, also when nothing was there, and false when something could not be removed. On
// Windows it goes through the UTF-16 calls: mingw-w64's std::filesystem::remove_all loops
// forever on a folder past 260 characters, fails on the \\?\ form and on read-only files.
bool RemoveTree(const std::string& path);

}  // namespace quorrin
