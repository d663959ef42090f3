#include "jobs/JobHandlers.h"

#include "jobs/JobSession.h"

namespace quorrin {

void RunJobHandler(JobSession& session, TJobKind kind, const std::string& path) {
  (void)session;
  (void)path;
  switch (kind) {
    default:
      break;
  }
}

}  // namespace quorrin
