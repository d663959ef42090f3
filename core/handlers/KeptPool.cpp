/*
 * Reads the kept copy of a split pool, and keeps the run's list of pools merged without one;
 * MergedWithoutKeptPoolLine turns that list into one results line. ReadKeptPool derives the kept
 * copy's path from the pool's path. When that file is missing or has a different line count, it
 * returns a problem text instead of lines. NoteMergedWithoutKeptPool then stores that problem with
 * the pool's path in the outcome.
 */
#include "handlers/KeptPool.h"

#include <algorithm>

#include "common/CountText.h"
#include "common/PathText.h"
#include "handlers/OutputNames.h"
#include "session/JobSession.h"

namespace quorrin {

KeptPool ReadKeptPool(const std::string& pool_path, std::size_t pool_lines) {
  const std::string path = SplitOriginalPoolPath(pool_path);
  const std::string name = FileNamePart(path);
  if (!RegularFileSize(path)) return {std::nullopt, "no " + name};
  StringList lines = LoadStringList(path);
  if (lines.size() != pool_lines)
    return {std::nullopt, name + " has " + std::to_string(lines.size()) +
                              " lines where the pool has " + std::to_string(pool_lines)};
  return {std::move(lines), {}};
}

void NoteMergedWithoutKeptPool(RunOutcome& outcome, const std::string& pool_path,
                               const std::string& problem) {
  const std::string entry = pool_path + " (" + problem + ")";
  StringList& pools = outcome.PoolsWithoutKeptPool;
  // The stored entry joins path and problem, so the same pool noted twice with the same problem is
  // listed once; with a different problem it is listed twice.
  if (std::find(pools.begin(), pools.end(), entry) == pools.end()) pools.push_back(entry);
}

std::optional<std::string> MergedWithoutKeptPoolLine(const RunOutcome& outcome) {
  const StringList& pools = outcome.PoolsWithoutKeptPool;
  if (pools.empty()) return std::nullopt;
  std::string list;
  // No separator goes before the first entry: pools "a" and "b" give "a, b".
  for (const std::string& pool : pools) list += (list.empty() ? "" : ", ") + pool;
  return "Note: " + Counted(pools.size(), "string pool has", "string pools have") +
         " no usable copy of the pool as split (an extraction by an earlier version keeps none), "
         "so every block of " +
         (pools.size() == 1 ? "its" : "their") +
         " texts takes the text as the pool holds it, letter case and line breaks included: " +
         list + ".";
}

}  // namespace quorrin
