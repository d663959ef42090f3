#include "handlers/TextSplitList.h"

#include <algorithm>
#include <filesystem>

#include "common/NativePath.h"
#include "common/PathText.h"

namespace quorrin {

bool IsBlankListLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

StringList TextSplitDumps(const StringList& lines, const std::string& list_path) {
  namespace fs = std::filesystem;
  const std::string list_dir = DirectoryPart(list_path);
  StringList dumps;
  for (const std::string& line : lines) {
    if (IsBlankListLine(line)) continue;
    // A path from the list's folder; on Windows "\dir\file" from the root of its drive.
    const std::string path =
        WithPlatformSeparators(Utf8Path(NativePath(list_dir) / NativePath(line)));
    // In full, so that the index names the same file from any directory.
    std::error_code error;
    const fs::path absolute = fs::absolute(NativePath(path), error);
    dumps.push_back(error ? path : WithPlatformSeparators(Utf8Path(absolute)));
  }
  return dumps;
}

std::size_t CountTextSplitDumps(const StringList& lines) {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [](const std::string& line) { return !IsBlankListLine(line); }));
}

}  // namespace quorrin
