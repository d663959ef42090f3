/*
 * Answers lookups over the shared kFileTypes table: the open dialog's filter text, format name to
 * kind and back through the format registry, and a file name's type. Masks are tried in table
 * order, so the first type whose mask matches wins.
 */
#include "jobs/FileTypes.h"

#include "common/CharText.h"
#include "common/PathText.h"

namespace quorrin {

std::string FileTypeFilterText() {
  std::string filter;
  for (const FileType& type : kFileTypes) {
    if (!filter.empty()) filter += '|';
    filter.append(type.description).append(" (").append(type.mask).append(")|");
    filter.append(type.mask);
  }
  return filter;
}

std::string FormatNameOfKind(TJobKind kind) {
  const FormatRow* format = FormatOfKind(kind);
  return format ? std::string(format->name) : std::string();
}

std::optional<TJobKind> KindOfFormatName(std::string_view name) {
  const FormatRow* format = FormatNamed(name);
  if (!format) return std::nullopt;
  return format->kind;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
  // A mask not shaped like "*.ext" matches nothing. For "*.wga" the suffix is ".wga", so "A.WGA"
  // matches, while "wga" is shorter than the suffix and fails.
  if (mask.size() < 2 || mask[0] != '*' || mask[1] != '.') return false;
  std::string_view suffix = mask.substr(1);  // ".ext"
  if (name.size() < suffix.size()) return false;
  return AsciiEqualIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

std::optional<std::size_t> FileTypeOfName(std::string_view file_name) {
  for (std::size_t p = 0; p < kFileTypeCount; ++p) {
    if (MatchesMask(file_name, kFileTypes[p].mask)) return p;
  }
  return std::nullopt;
}

std::optional<TJobKind> KindOfFileName(const std::string& path) {
  const std::optional<std::size_t> type = FileTypeOfName(FileNamePart(path));
  if (!type) return std::nullopt;
  return kFileTypes[*type].kind;
}

}  // namespace quorrin
