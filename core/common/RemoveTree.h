#pragma once
// Removing a directory with everything below it.
#include <string>
#include <system_error>

namespace quorrin {

// Removes path and, when it is a directory, everything below it; a symbolic link (a reparse
// point on Windows) is removed itself, never followed. Returns true when nothing is left at
// path, also when nothing was there, and false when something could not be removed. On
// Windows it goes through the UTF-16 calls: mingw-w64's std::filesystem::remove_all loops
// forever on a folder past 260 characters, fails on the \\?\ form and on read-only files.
// On failure *reason, when given, is the system's reason for the first entry left.
bool RemoveTree(const std::string& path, std::error_code* reason = nullptr);

}  // namespace quorrin
