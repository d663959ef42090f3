#include "RunSummary.h"

#include <cstdint>
#include <filesystem>
#include <set>

#include "common/PathText.h"
#include "jobs/ProcessingRun.h"

namespace quorrin::app {

std::string ExtractionSummaryLine(const JobSession& session) {
  std::set<std::string> files;
  std::uintmax_t bytes = 0;
  for (const std::string& line : session.ResultLog) {
    if (line.empty() || line.front() == '#' || line == "NULL") continue;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(line, error);
    if (!error && files.insert(line).second) bytes += size;
  }
  return std::to_string(files.size()) + (files.size() == 1 ? " file" : " files") + " (" +
         std::to_string(bytes) + " bytes) extracted into " + session.TargetDir + ", listed in " +
         JoinPath(session.TargetDir, kResultLogName) + "; " +
         std::to_string(session.Tally.left_out) + " left out.";
}

std::string InsertionSummaryLine(const JobSession& session) {
  if (session.Tally.put_back == 0) return {};
  return "The game files named by the logs were changed in place; the record to undo this run "
         "is kept in " +
         session.TargetDir + ".";
}

}  // namespace quorrin::app
