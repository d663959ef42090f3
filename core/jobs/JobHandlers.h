#pragma once
// Calls the handler of a job kind for one job item.
#include <string>

#include "jobs/JobKinds.h"

namespace quorrin {

class JobSession;

// Kinds without a handler do nothing.
void RunJobHandler(JobSession& session, TJobKind kind, const std::string& path);

}  // namespace quorrin
