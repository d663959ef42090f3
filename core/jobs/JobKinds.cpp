/*
 * Answers lookups over FileTypeKinds, FormatNames and FileTypeMasks, three parallel arrays that
 * share one index per file type.
 */
#include "jobs/JobKinds.h"

#include <cctype>

namespace quorrin {

std::string FormatNameOfKind(TJobKind kind) {
  for (std::size_t p = 0; p < kFileTypeCount; ++p) {
    if (FileTypeKinds[p] == kind) return std::string(FormatNames[p]);
  }
  return {};
}

std::optional<TJobKind> KindOfFormatName(std::string_view name) {
  // Checked first because the project-list and log rows have empty format names; without it an
  // empty word would return kind 5 from the fourth row.
  if (name.empty()) return std::nullopt;
  for (std::size_t p = 0; p < kFileTypeCount; ++p) {
    if (FormatNames[p] == name) return FileTypeKinds[p];
  }
  return std::nullopt;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (mask.size() < 2 || mask[0] != '*' || mask[1] != '.') return false;
  std::string_view suffix = mask.substr(1);  // ".ext"
  if (name.size() < suffix.size()) return false;
  std::string_view tail = name.substr(name.size() - suffix.size());
  // Bytes go through unsigned char so that values above 127 never reach tolower as negative
  // numbers. For example, mask "*.log" compares the last four bytes of "RUN.LOG" with ".log".
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) !=
        std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  }
  return true;
}

std::optional<std::size_t> FileTypeOfName(std::string_view file_name) {
  for (std::size_t p = 0; p < kFileTypeCount; ++p) {
    if (MatchesMask(file_name, FileTypeMasks[p])) return p;
  }
  return std::nullopt;
}

}  // namespace quorrin
