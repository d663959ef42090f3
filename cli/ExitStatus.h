#pragma once

namespace quorrin::cli {

// Exit status: 0 done, 1 an error ended the work, 2 a usage error, 3 done but incomplete.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// The run completed, but something it was given was left out (each has a result line).
inline constexpr int kExitIncomplete = 3;

}  // namespace quorrin::cli
