// Ctrl+C and SIGTERM while a run goes on: the first sets the run's stop flag and the program
// carries on; the second ends it at once, as the signal would without the handler.
#include "common/InterruptRequest.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quorrin {
namespace {

#ifdef _WIN32

TEST(InterruptRequestTest, SecondRequestEndsTheProgram) {
  GTEST_SKIP() << "a console control event cannot be sent to this process alone under the "
                  "test runner";
}

#else

TEST(InterruptRequestTest, SecondRequestEndsTheProgram) {
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal_number));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Exit statuses tell how far the child got; raise delivers before it returns.
      InterruptRequest request;
      if (request.Flag()) _exit(10);
      raise(signal_number);
      if (!request.Flag()) _exit(11);
      raise(signal_number);
      _exit(12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFEXITED(status)) << "the child exited with " << WEXITSTATUS(status);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal_number);
  }
}

TEST(InterruptRequestTest, TheHandlersBeforeComeBack) {
  struct sigaction before = {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &before), 0);
  {
    InterruptRequest request;
    struct sigaction during = {};
    ASSERT_EQ(sigaction(SIGINT, nullptr, &during), 0);
    EXPECT_NE(during.sa_handler, before.sa_handler);
  }
  struct sigaction after = {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

#endif

}  // namespace
}  // namespace quorrin
