#pragma once
// A run of the engine in a temporary folder, seen through a fake status: the fixture of tests
// that extract and put back whole job lists.
#include <gtest/gtest.h>

#include "common/StringList.h"
#include "jobs/ProcessingRun.h"
#include "session/JobSession.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

namespace quorrin::test {

class RunFixture : public ::testing::Test {
 protected:
  void Run(TJobKind kind, const StringList& items) {
    session.Inputs.JobKind = kind;
    session.Inputs.JobList = items;
    ProcessRun(session);
  }

  TempDir temp;
  FakeStatus status;
  JobSession session{status};
};

}  // namespace quorrin::test
