#pragma once
// Replays a result log: every section's container is opened and handed, with the section's
// body lines, to the inserter of the section's format.
#include <string>
#include <string_view>

namespace quorrin {

class JobSession;

// The handler of logs and project-list items.
void RunInsertion(JobSession& session, const std::string& log_path);

// The leading run of non-blank characters after any blanks; empty for a blank line.
std::string_view FirstWord(std::string_view line);

}  // namespace quorrin
