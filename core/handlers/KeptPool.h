#pragma once
// The pool as split, kept beside a text split's pool (OutputNames.h, SplitOriginalPoolPath):
// what tells a translator's edits from the texts the split found.
#include <cstddef>
#include <optional>
#include <string>

#include "common/StringList.h"

namespace quorrin {

struct RunOutcome;

struct KeptPool {
  // Its lines as they stand, escaped like the pool's; none when it cannot serve.
  std::optional<StringList> lines;
  // Why it cannot serve: "no ui.orig" or "ui.orig has 3 lines where the pool has 4".
  std::string problem;
};

// Reads the kept pool of pool_path. It serves only with one line per pool line: a copy of
// another count belongs to no split of this pool, and pairing its lines would be a guess.
KeptPool ReadKeptPool(const std::string& pool_path, std::size_t pool_lines);

// Records in the outcome that the pool at pool_path was merged without its kept pool, once per
// pool.
void NoteMergedWithoutKeptPool(RunOutcome& outcome, const std::string& pool_path,
                               const std::string& problem);
// The run's one results line on the pools it merged without their kept pool; none when there
// were none.
std::optional<std::string> MergedWithoutKeptPoolLine(const RunOutcome& outcome);

}  // namespace quorrin
