#include "jobs/JobHandlers.h"

#include "handlers/TextHandlers.h"
#include "jobs/JobSession.h"

namespace quorrin {

void RunJobHandler(JobSession& session, TJobKind kind, const std::string& path) {
  (void)session;
  (void)path;
  switch (kind) {
    case jkScript:
      ExtractScript(session, path);
      break;
    case jkTextSplit:
      SplitText(session, path);
      break;
    default:
      break;
  }
}

}  // namespace quorrin
