/*
 * Tests the fault plan, which makes the Nth call of one named file step fail, and the failure
 * texts built from an action, a path and a reason. ArmFault sets the plan, InjectedFault tells
 * whether the current call of a step is the one to fail, and DisarmFault clears the plan and
 * reports whether it fired.
 */
#include "common/FaultPlan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include "common/Errors.h"
#include "common/FileStream.h"
#include "support/TestFiles.h"

namespace quorrin {
namespace {

TEST(FaultPlan, FailsOnlyTheNthCallOfItsStep) {
  test::TempDir dir;
  FileStream out(dir / "out", FileStream::Mode::Create);
  // Only Write calls are counted, so the Flush between them leaves the count at one. The second
  // Write fails with EIO, and "b" never reaches the file.
  ArmFault(FaultStep::Write, 2);
  out.Write("a", 1);
  out.Flush();  // another step: not counted
  try {
    out.Write("b", 1);
    FAIL() << "the second write went through";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Stream write error: " + (dir / "out") + ": " +
                                         std::generic_category().message(EIO) + ".");
  }
  out.Write("c", 1);
  EXPECT_TRUE(DisarmFault());
  out.Close();
  EXPECT_EQ(test::ReadFile(dir / "out"), "ac");
  EXPECT_FALSE(DisarmFault());
}

TEST(FaultPlan, AStepNeverReachedLeavesThePlanUnfired) {
  test::TempDir dir;
  test::WriteFile(dir / "in", "abc");
  ArmFault(FaultStep::Sync, 1);
  FileStream in(dir / "in", FileStream::Mode::Read);
  char bytes[3];
  in.ReadExact(bytes, sizeof bytes);
  EXPECT_FALSE(DisarmFault());
}

TEST(FaultPlan, FiresExactlyOnceAcrossThreads) {
  // Four threads make 4000 Read checks between them. Only the 3000th fires, so exactly one failure
  // is counted.
  ArmFault(FaultStep::Read, 3000);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i)
        if (InjectedFault(FaultStep::Read)) ++failures;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(DisarmFault());
  EXPECT_EQ(failures.load(), 1);
}

TEST(FailureText, FixedWordsThenPathThenReason) {
  const std::error_code missing = std::make_error_code(std::errc::no_such_file_or_directory);
  const std::string reason = missing.message();
  const struct {
    FileFailure what;
    std::error_code reason;
    std::string text;
  } cases[] = {
      {FileFailure::Open, missing, "Cannot open file a.wga: " + reason + "."},
      {FileFailure::Create, missing, "Cannot create file a.wga: " + reason + "."},
      {FileFailure::Read, FileReason::EndsEarly,
       "Stream read error: a.wga: Unexpected end of file."},
      {FileFailure::Write, {}, "Stream write error: a.wga."},
      {FileFailure::Remove, missing, "Cannot remove a.wga: " + reason + "."},
  };
  // A Write failure with an empty reason ends right after the path. AsSentence adds a period only
  // when the text lacks one.
  for (const auto& c : cases) EXPECT_EQ(FailureText(c.what, "a.wga", c.reason), c.text);
  EXPECT_EQ(AsSentence("Stream read error"), "Stream read error.");
  EXPECT_EQ(AsSentence("Done."), "Done.");
}

}  // namespace
}  // namespace quorrin
