/*
 * Walks a directory tree depth-first and collects every path whose name matches a "*.ext" mask.
 * Each directory is listed once and sorted by name. Its subdirectories are scanned before its own
 * matches are appended, so deeper files come before shallower ones in found.
 */
#include "jobs/DirectoryScan.h"

#include <algorithm>
#include <filesystem>

#include "common/DirectoryListing.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "jobs/FileTypes.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

struct Listed {
  std::string name;
  bool enterable;  // a real directory, not a link to one: links could loop
};

std::vector<Listed> SortedListing(const std::string& dir) {
  std::vector<Listed> entries;
  for (const DirectoryEntry& entry : ListDirectory(dir))
    entries.push_back({entry.name, entry.directory && !entry.link});
  std::sort(entries.begin(), entries.end(),
            [](const Listed& a, const Listed& b) { return a.name < b.name; });
  return entries;
}

bool IsHidden(const std::string& name) {
  return !name.empty() && name[0] == '.';
}

}  // namespace

void ScanDirectory(const std::string& dir, const std::string& mask, StringList& found) {
  const std::vector<Listed> entries = SortedListing(dir);
  for (const auto& entry : entries) {
    // Names starting with '.' are skipped, and links to directories are never entered, so a link
    // cycle cannot make the recursion endless.
    if (entry.enterable && !IsHidden(entry.name))
      ScanDirectory(JoinPath(dir, entry.name), mask, found);
  }
  for (const auto& entry : entries) {
    if (MatchesMask(entry.name, mask)) found.push_back(JoinPath(dir, entry.name));
  }
}

}  // namespace quorrin
