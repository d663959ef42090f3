/*
 * Routes one job item to its kind's handler. Result logs and project lists both go to
 * RunInsertion, and any unlisted kind does nothing.
 */
#include "jobs/JobHandlers.h"

#include "handlers/FormatHandlers.h"
#include "handlers/TextHandlers.h"
#include "jobs/InsertionRun.h"
#include "jobs/JobSession.h"

namespace quorrin {

void RunJobHandler(JobSession& session, TJobKind kind, const std::string& path) {
  switch (kind) {
    case jkDataPack:
      ExtractPack(session, path);
      break;
    case jkScript:
      ExtractScript(session, path);
      break;
    case jkTextSplit:
      SplitText(session, path);
      break;
    case jkLog:
    case jkProjectList:
      RunInsertion(session, path);
      break;
    default:
      break;
  }
}

}  // namespace quorrin
