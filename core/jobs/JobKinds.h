#pragma once
// Job kinds and the file-type list that both file dialogs and the insertion run share.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorrin {

using TJobKind = std::uint8_t;

inline constexpr TJobKind jkDataPack = 1;
inline constexpr TJobKind jkScript = 2;
inline constexpr TJobKind jkTextSplit = 3;
inline constexpr TJobKind jkLog = 4;
inline constexpr TJobKind jkProjectList = 5;

// InsertKind value for a section that no inserter handles.
inline constexpr std::uint8_t kNoInserter = 6;

inline constexpr std::size_t kFileTypeCount = 5;

// The open dialog's filter text: description|mask pairs.
inline constexpr std::string_view kFileTypeFilter =
    "Data Packs (*.wga)|*.wga|Scripts (*.txt)|*.txt|Text splits (*.rsc)|*.rsc|"
    "Project list files (*.lst)|*.lst|Log files (*.log)|*.log";

inline constexpr std::array<TJobKind, kFileTypeCount> FileTypeKinds = {1, 2, 3, 5, 4};
inline constexpr std::array<std::string_view, kFileTypeCount> FormatNames = {"WGA", "TXT", "RSC",
                                                                             "", ""};
inline constexpr std::array<std::string_view, kFileTypeCount> FileTypeMasks = {
    "*.wga", "*.txt", "*.rsc", "*.lst", "*.log"};

// "WGA" for 1, "TXT" for 2, "RSC" for 3, empty for every other kind.
std::string FormatNameOfKind(TJobKind kind);

// The kind whose format name equals name exactly; nullopt for any other word.
std::optional<TJobKind> KindOfFormatName(std::string_view name);

// Position in the file-type list of the type whose mask matches the file name's extension
// (letters compared without regard to case); nullopt when none does.
std::optional<std::size_t> FileTypeOfName(std::string_view file_name);

// Whether a name matches a mask of the form "*.ext": it ends with "." and ext, any case.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace quorrin
