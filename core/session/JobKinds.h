#pragma once
// Job kinds: what the items of a job list are, and what a log section's format asks for.
#include <cstdint>

namespace quorrin {

using TJobKind = std::uint8_t;

inline constexpr TJobKind jkDataPack = 1;
inline constexpr TJobKind jkScript = 2;
inline constexpr TJobKind jkTextSplit = 3;
inline constexpr TJobKind jkLog = 4;
inline constexpr TJobKind jkProjectList = 5;

// Logs and project lists are put back into the game's files; every other kind is extracted.
constexpr bool IsInsertionKind(TJobKind kind) {
  return kind == jkLog || kind == jkProjectList;
}

// InsertKind value for a section that no inserter handles.
inline constexpr std::uint8_t kNoInserter = 6;

}  // namespace quorrin
