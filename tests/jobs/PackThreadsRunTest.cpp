// A run of pack extractions stopped or ended by an error part-way leaves the same result log,
// files and results on several threads as on one.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "common/Errors.h"
#include "common/PathText.h"
#include "jobs/ProcessingRun.h"
#include "support/FileSizeLimit.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

struct RunResult {
  StringList log;  // result.log, empty when none was written
  std::set<std::string> files;
  std::vector<std::string> results;
  std::string error;

  bool operator==(const RunResult&) const = default;
};

std::vector<test::TestGroup> ManyEntries(const std::string& stem) {
  std::vector<test::TestGroup> groups(4);
  for (int i = 0; i < 400; ++i)
    groups[i / 100].entries.push_back(
        {stem + std::to_string(i) + (i % 2 ? ".tga" : ".txt"),
         i % 9 == 4 ? "" : std::string(1 + i % 300, static_cast<char>('a' + i % 26))});
  return groups;
}

class PackThreadsRunTest : public ::testing::Test {
 protected:
  PackThreadsRunTest() {
    first = temp / "game/first.wga";
    second = temp / "game/second.wga";
    test::WriteFile(first, test::BuildPack(ManyEntries("f")));
    // One entry of the second pack larger than a full disk takes.
    std::vector<test::TestGroup> second_groups = ManyEntries("s");
    second_groups[1].entries[81].data = std::string(96 * 1024, 'b');
    test::WriteFile(second, test::BuildPack(second_groups));
  }

  RunResult Run(int threads, const std::string& out,
                const std::function<void(const std::string& out)>& prepare) {
    test::FakeStatus status;
    std::atomic<bool> stop{false};
    JobSession session(status, &stop);
    session.Inputs.PackThreads = threads;
    session.Inputs.JobKind = jkDataPack;
    session.Inputs.JobList = {first, second};
    session.Inputs.TargetDir = out;
    std::filesystem::create_directories(out);
    prepare(out);
    // The user asks to stop half-way through the first pack.
    status.progress_hook = [&] {
      if (stop_half_way && !status.messages.empty() &&
          status.messages.back() == "Processing first.wga..." && status.progress >= 50)
        stop = true;
    };
    RunResult outcome;
    try {
      ProcessRun(session);
    } catch (const Error& e) {
      outcome.error = e.what();
    }
    const std::string log = JoinPath(out, "result.log");
    if (std::filesystem::exists(log)) {
      for (const std::string& line : LoadStringList(log))
        outcome.log.push_back(line.starts_with(out) ? "<out>" + line.substr(out.size()) : line);
    }
    for (const auto& item : std::filesystem::recursive_directory_iterator(out))
      if (item.is_regular_file() && item.path().filename() != "result.log")
        outcome.files.insert(item.path().lexically_relative(out).generic_string());
    outcome.results = status.results;
    if (!outcome.error.empty()) {
      const std::size_t at = outcome.error.find(out);
      if (at != std::string::npos) outcome.error.replace(at, out.size(), "<out>");
    }
    return outcome;
  }

  test::TempDir temp;
  std::string first;
  std::string second;
  bool stop_half_way = false;
};

TEST_F(PackThreadsRunTest, StopAndErrorLeaveWhatOneThreadLeaves) {
  struct Case {
    const char* what;
    bool stop;
    bool in_the_way;  // a folder where an entry of the second pack goes
    bool full_disk;   // the large entry of the second pack does not fit
  };
  const std::vector<Case> cases = {
      {"stopped half-way through the first pack", true, false, false},
      {"an error in the second pack", false, true, false},
      {"a full disk in the second pack", false, false, true},
  };
  const std::string blocked = "second/TGA/00A1_s181.tga";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stop_half_way = c.stop;
    auto prepare = [&](const std::string& out) {
      if (c.in_the_way) std::filesystem::create_directories(out + "/" + blocked);
    };
    // The disk takes the result log and every file but the large one.
    std::optional<test::FileSizeLimit> full_disk;
    if (c.full_disk) {
      full_disk.emplace(64 * 1024);
      QUORRIN_REQUIRE_FILE_SIZE_LIMIT(*full_disk);
    }
    const std::string name = c.stop ? "stop" : c.full_disk ? "disk" : "error";
    const RunResult one = Run(1, temp / ("one-" + name), prepare);
    // The first pack is written whole and logged; of the second, nothing when stopped, and no
    // log line either way.
    std::set<std::string> first_files;
    for (const std::string& file : one.files)
      if (file.starts_with("first/")) first_files.insert(file);
    EXPECT_EQ(first_files.size(), 400u - 44u);
    EXPECT_EQ(one.log.size(), 2u + 400u);
    EXPECT_EQ(one.log.at(1), "#Source: " + first);
    if (c.stop) {
      EXPECT_EQ(one.error, "");
      EXPECT_EQ(one.files.size(), first_files.size());
      EXPECT_NE(std::find(one.results.begin(), one.results.end(), "Stopped by user."),
                one.results.end());
    } else {
      const std::string tail = " result.log lists the 1 item completed before the error.";
      ASSERT_TRUE(one.error.ends_with(tail)) << one.error;
      const std::string failing = "<out>" + test::PlatformPath("/" + blocked);
      EXPECT_TRUE(test::IsFailureText(
          one.error.substr(0, one.error.size() - tail.size()),
          c.full_disk ? "Stream write error: " + failing : CannotCreateFile(failing),
          c.full_disk ? std::errc::file_too_large : std::errc::is_a_directory))
          << one.error;
      // The entries before the failing one: 161 with data up to record 180; on a full disk the
      // failing one as far as it fitted.
      EXPECT_EQ(one.files.size(), first_files.size() + 161u + (c.full_disk ? 1u : 0u));
    }
    for (int threads : {2, 3}) {
      SCOPED_TRACE(threads);
      const std::string out = temp / ("threads" + std::to_string(threads) + "-" + name);
      EXPECT_EQ(Run(threads, out, prepare), one);
    }
  }
}

}  // namespace
}  // namespace quorrin
