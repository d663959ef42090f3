/*
 * Reads project lists into the result logs they name. Each line that is not all blanks becomes one
 * path, a relative one joined to the list's folder. A list that holds result log keywords is
 * refused. Several lists are read one after the other, and their logs are joined in the order
 * given.
 */
#include "jobs/ProjectList.h"

#include <algorithm>
#include <filesystem>

#include "common/CharText.h"
#include "common/Errors.h"
#include "common/NativePath.h"
#include "common/PathText.h"

namespace quorrin {

StringList LoadProjectList(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  // If the absolute form fails, the folder comes from the path as given, which may be relative or
  // empty.
  fs::path folder = fs::absolute(NativePath(path), error).parent_path();
  if (error) folder = NativePath(path).parent_path();
  StringList logs;
  for (std::string& line : LoadStringList(path)) {
    // An empty line passes all_of too, so it is skipped like an all-blank one.
    if (std::all_of(line.begin(), line.end(), [](char c) { return IsBlank(c); })) continue;
    // A result log given as a project list would have its keyword lines taken for file names.
    if (line.rfind("#Format:", 0) == 0 || line.rfind("#Source:", 0) == 0)
      throw Error(path + " is a result log, not a project list");
    line = WithPlatformSeparators(std::move(line));
    if (NativePath(line).is_relative()) line = JoinPath(Utf8Path(folder), line);
    logs.push_back(std::move(line));
  }
  return logs;
}

StringList LoadProjectLists(const StringList& paths) {
  StringList logs;
  for (const std::string& path : paths) {
    StringList listed = LoadProjectList(path);
    logs.insert(logs.end(), std::make_move_iterator(listed.begin()),
                std::make_move_iterator(listed.end()));
  }
  return logs;
}

}  // namespace quorrin
