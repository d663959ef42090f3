#pragma once

namespace quorrin::cli {

// Exit status: 0 done, 1 an error ended the work, 2 a usage error.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

}  // namespace quorrin::cli
