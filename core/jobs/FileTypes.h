#pragma once
// The file-type list that both file dialogs, the command line and the directory scan share:
// every game file format, then project lists and logs.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "handlers/FormatRegistry.h"
#include "session/JobKinds.h"

namespace quorrin {

struct FileType {
  TJobKind kind = 0;
  std::string_view description;
  std::string_view mask;
};

inline constexpr std::size_t kFileTypeCount = kFormats.size() + 2;

inline constexpr std::array<FileType, kFileTypeCount> kFileTypes = [] {
  std::array<FileType, kFileTypeCount> types{};
  std::size_t p = 0;
  for (const FormatRow& row : kFormats) types[p++] = {row.kind, row.description, row.mask};
  types[p++] = {jkProjectList, "Project list files", "*.lst"};
  types[p++] = {jkLog, "Log files", "*.log"};
  return types;
}();

// The open dialog's filter text: "description (mask)|mask" for every type, joined by "|".
std::string FileTypeFilterText();
inline const std::string kFileTypeFilter = FileTypeFilterText();

// "WGA" for 1, "TXT" for 2, "RSC" for 3, empty for every other kind.
std::string FormatNameOfKind(TJobKind kind);

// The kind whose format name equals name exactly; nullopt for any other word.
std::optional<TJobKind> KindOfFormatName(std::string_view name);

// Position in the file-type list of the type whose mask matches the file name's extension
// (letters compared without regard to case); nullopt when none does.
std::optional<std::size_t> FileTypeOfName(std::string_view file_name);

// The kind of the file at path as its name says: the one decision by which the command line's
// run and check, the window and the catalogue take a file for a pack, a script, a text split, a
// project list or a result log. nullopt for a name of no known type.
std::optional<TJobKind> KindOfFileName(const std::string& path);

// Whether a name matches a mask of the form "*.ext": it ends with "." and ext, any case.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace quorrin
