#include "jobs/ExtractionSummary.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "common/CountText.h"
#include "common/PathText.h"
#include "handlers/OutputNames.h"
#include "jobs/ProcessingRun.h"

namespace quorrin {

std::string ExtractionSummaryText(const RunOutcome& outcome, const std::string& target_dir) {
  // The log's lines outlive the set: a pack of many small entries costs no copy of each path.
  std::unordered_set<std::string_view> files;
  std::uintmax_t bytes = 0;
  for (const std::string& line : outcome.ResultLog) {
    if (line.empty() || line.front() == '#' || line == kNoFileLine) continue;
    if (files.contains(line)) continue;
    if (const std::optional<std::int64_t> size = RegularFileSize(line)) {
      files.insert(line);
      bytes += static_cast<std::uintmax_t>(*size);
    }
  }
  return Counted(files.size(), "file", "files") + " (" + std::to_string(bytes) +
         " bytes) extracted into " + target_dir + ", listed in " +
         JoinPath(target_dir, kResultLogName);
}

}  // namespace quorrin
