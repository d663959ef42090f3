// Ctrl+C (SIGINT) during quorrin-cli run of an insertion: the run ends after the file it is on,
// says so, exits with 3 (something was left out) and leaves an undo record that is complete.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(InterruptCliTest, SigintStopsAnInsertionAfterTheCurrentFile) {
  GTEST_SKIP() << "no signals on Windows: a console control event cannot be sent to one "
                  "process of the test runner";
}

#else

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CliMain.h"
#include "cli/CliRunner.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

using test::ReadFile;
using test::RunCliArgs;
using test::WriteFile;

// quorrin-cli with args in a child process: its pid; what it prints goes to output_file.
pid_t StartCli(std::vector<std::string> args, const std::string& output_file) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  args.insert(args.begin(), "quorrin-cli");
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  std::ostringstream out, err;
  const int status = cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
  std::ofstream(output_file, std::ios::binary) << out.str() << err.str();
  ::_exit(status);
}

TEST(InterruptCliTest, SigintStopsAnInsertionAfterTheCurrentFile) {
  test::TempDir temp;
  // Enough edited entries for the run to take a while after its record was opened: the
  // planning reads them all, the record keeps every area they overwrite.
  constexpr int kEntries = 1000;
  std::vector<test::TestEntry> entries;
  for (int i = 0; i < kEntries; ++i)
    entries.push_back({"e" + std::to_string(i) + ".txt", std::string(32 * 1024, 'a' + i % 26)});
  const std::string pack = temp / "game/data.wga";
  const std::string original = test::BuildPack({{entries}});
  WriteFile(pack, original);
  const std::string out = temp / "out";
  ASSERT_EQ(RunCliArgs({"run", "--type", "wga", "--target", out, pack}).status, 0);
  for (const auto& item : std::filesystem::recursive_directory_iterator(out + "/data")) {
    if (item.is_regular_file()) WriteFile(item.path().string(), std::string(32 * 1024, 'Z'));
  }

  const std::string output = temp / "output.txt";
  const pid_t child = StartCli(
      {"run", "--type", "log", "--target", out, test::PathBelow(out, "result.log")}, output);
  ASSERT_GT(child, 0);
  // Under way once its undo record holds the first of the areas the writes will overwrite:
  // from there on the stop comes before the last file is written.
  const std::filesystem::path records = std::filesystem::path(out) / ".quorrin-undo";
  const auto recording = [&] {
    std::error_code error;
    for (const auto& record : std::filesystem::directory_iterator(records, error)) {
      const auto size = std::filesystem::file_size(record.path() / "journal", error);
      if (!error && size > (1u << 20)) return true;
    }
    return false;
  };
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!recording()) {
    int early = 0;
    ASSERT_EQ(::waitpid(child, &early, WNOHANG), 0) << "the run ended before it was stopped\n"
                                                    << ReadFile(output);
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the run recorded nothing";
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(::kill(child, SIGINT), 0);
  int wait_status = 0;
  ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
  const std::string printed = ReadFile(output);
  ASSERT_TRUE(WIFEXITED(wait_status)) << "ended by a signal\n" << printed;
  EXPECT_EQ(WEXITSTATUS(wait_status), 3) << printed;
  EXPECT_NE(printed.find("\nStopped by user.\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("not put back: stopped by user."), std::string::npos) << printed;

  const auto list = RunCliArgs({"undo", "--list", "--target", out});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("\tcomplete\n"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("interrupted"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("1 record, "), std::string::npos) << list.out;

  const auto undo = RunCliArgs({"undo", "--target", out});
  ASSERT_EQ(undo.status, 0) << undo.err;
  EXPECT_NE(undo.out.find("Undid the last insertion run"), std::string::npos) << undo.out;
  EXPECT_TRUE(ReadFile(pack) == original) << "undo gives back the untouched pack";
}

}  // namespace
}  // namespace quorrin

#endif  // _WIN32
