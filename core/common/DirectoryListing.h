#pragma once
// The entries of one directory, read through the system's own calls so that folders past 260
// characters and names in any script list on Windows as on Linux.
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace quorrin {

struct DirectoryEntry {
  std::string name;   // UTF-8
  bool directory;     // a directory, or a link to one
  bool link;          // a symbolic link (a reparse point on Windows)
  bool regular;       // a regular file, or a link to one
  std::int64_t size;  // of a regular file; 0 otherwise
};

// Every entry of dir but "." and "..", in no particular order; empty when dir cannot be read,
// and then *reason, when given, is the system's reason.
std::vector<DirectoryEntry> ListDirectory(const std::string& dir,
                                          std::error_code* reason = nullptr);

}  // namespace quorrin
