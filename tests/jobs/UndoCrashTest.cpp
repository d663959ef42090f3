// The undo record survives a kill at any moment of an insertion run: a child process runs the
// insertion and is killed at a chosen point; afterwards undo, or the next insertion run, gives
// back the game files as they were before the killed run.
#include <gtest/gtest.h>

#ifdef _WIN32
// The kills come from fork() and SIGKILL; a Windows child process with TerminateProcess is
// still to be written.
TEST(UndoCrashTest, KilledRunsAreNotYetTestedOnWindows) {
  GTEST_SKIP() << "killing a run at a chosen moment needs fork() and SIGKILL";
}
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "common/ChangeJournal.h"
#include "jobs/UndoStore.h"
#include "jobs/UndoTestFixture.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

enum class KillPoint {
  kBeforeRecord,    // at the first area the record is told about
  kWhileRecording,  // the file-size limit stops the journal half-way through an area
  kAfterSync,       // the record is on the disk, the pack not yet touched
  kDuringWrites,    // as soon as the first pack's bytes start to change
  kBetweenPacks,    // the first pack written, the second not
  kAfterWrites,     // every change made, the record not yet complete
};

[[noreturn]] void Die() {
  ::kill(::getpid(), SIGKILL);
  ::_exit(99);
}

// Bytes at offset of path, read the way another process would see them.
std::string BytesAt(const std::string& path, std::int64_t offset, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(offset);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  return bytes;
}

// Passes everything on to the run's record, and kills the process at its point.
class KillingJournal : public ChangeJournal {
 public:
  KillingJournal(ChangeJournal& real, KillPoint point, std::string first, std::string second,
                 std::int64_t watch_offset)
      : real_(real),
        point_(point),
        first_(std::move(first)),
        second_(std::move(second)),
        watch_offset_(watch_offset) {}

  void BeforeReplace(const std::string& path) override { real_.BeforeReplace(path); }
  void BeforeOverwrite(FileStream& file, std::int64_t offset, std::int64_t count) override {
    if (point_ == KillPoint::kBeforeRecord) Die();
    if (point_ == KillPoint::kBetweenPacks && file.Path() == second_) Die();
    real_.BeforeOverwrite(file, offset, count);
  }
  void Sync() override {
    real_.Sync();
    if (point_ == KillPoint::kAfterSync) Die();
    if (point_ == KillPoint::kDuringWrites && !watching_) {
      watching_ = true;
      const std::string before = BytesAt(first_, watch_offset_, 64);
      std::thread([path = first_, offset = watch_offset_, before] {
        while (BytesAt(path, offset, 64) == before) {
        }
        Die();
      }).detach();
    }
  }

 private:
  ChangeJournal& real_;
  KillPoint point_;
  std::string first_;
  std::string second_;
  std::int64_t watch_offset_;
  bool watching_ = false;
};

class UndoCrashTest : public UndoTest {
 protected:
  UndoCrashTest() {
    // Entries big enough that writing them takes many writes.
    const std::string big(3 << 20, 'x');
    WriteFile(pack, BuildPack({{{{"one.bin", big}, {"two.bin", big}}}}));
    second = temp / "game/more.wga";
    WriteFile(second, BuildPack({{{{"three.bin", "333"}}}}));
    watch_offset = U32At(ReadFile(pack), 0);
    Run(jkDataPack, {pack, second});
    fs::rename(Out("result.log"), Out("packs.log"));
    WriteFile(Out("data/BIN/0000_one.bin"), std::string(3 << 20, 'y'));
    WriteFile(Out("data/BIN/0001_two.bin"), std::string(3 << 20, 'z'));
    WriteFile(Out("more/BIN/0000_three.bin"), "444");
    Edit("AAAAA", "BBB", "Hallo");
  }

  std::map<std::string, std::string> AllGame() const {
    auto game = Game();
    game[second] = ReadFile(second);
    return game;
  }

  void InsertAll() { Run(jkProjectList, {Out("packs.log"), Out("script.log")}); }

  // Runs the insertion in a child killed at point; true when it was killed.
  bool RunKilled(KillPoint point) {
    const pid_t child = ::fork();
    if (child == 0) {
      try {
        if (point == KillPoint::kWhileRecording) {
          std::signal(SIGXFSZ, SIG_DFL);
          rlimit limit{1 << 20, RLIM_INFINITY};
          ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::optional<KillingJournal> journal;
        session.Inputs.JobKind = jkProjectList;
        session.Inputs.JobList = {Out("packs.log"), Out("script.log")};
        ProcessRun(session, [&](JobSession& run, TJobKind kind, const std::string& item) {
          if (!journal) journal.emplace(*run.Journal, point, pack, second, watch_offset);
          run.Journal = &*journal;
          DispatchJob(run, kind, item);
          if (point == KillPoint::kAfterWrites && item == Out("script.log")) Die();
          // Should the watcher be slower than the writes, the kill still comes before the end.
          if (point == KillPoint::kDuringWrites) Die();
        });
      } catch (...) {
        ::_exit(98);
      }
      ::_exit(0);
    }
    int child_status = 0;
    ::waitpid(child, &child_status, 0);
    return WIFSIGNALED(child_status);
  }

  std::string second;
  std::int64_t watch_offset = 0;
};

TEST_F(UndoCrashTest, AKilledRunIsUndoneOrRolledBackByTheNextRun) {
  const auto original = AllGame();
  // The state a whole run leaves, to compare the run after a killed one with.
  InsertAll();
  const auto inserted = AllGame();
  ASSERT_NE(inserted, original);
  ASSERT_TRUE(UndoLastInsertion(target));
  ASSERT_EQ(AllGame(), original);

  const struct {
    const char* what;
    KillPoint point;
  } points[] = {
      {"before the record", KillPoint::kBeforeRecord},
      {"while recording", KillPoint::kWhileRecording},
      {"after the sync", KillPoint::kAfterSync},
      {"during the writes", KillPoint::kDuringWrites},
      {"between packs", KillPoint::kBetweenPacks},
      {"after the writes", KillPoint::kAfterWrites},
  };
  for (const auto& each : points) {
    for (const bool by_undo : {true, false}) {
      SCOPED_TRACE(std::string(each.what) + (by_undo ? ", then undo" : ", then a new run"));
      status.results.clear();
      ASSERT_TRUE(RunKilled(each.point));
      if (by_undo) {
        const auto report = UndoLastInsertion(target);
        ASSERT_TRUE(report);
        EXPECT_FALSE(report->was_complete);
        EXPECT_EQ(AllGame(), original);
      } else {
        InsertAll();
        EXPECT_EQ(status.results.front().rfind("An interrupted insertion run into ", 0), 0u);
        EXPECT_EQ(AllGame(), inserted);
        // The new run's record starts from the state before the killed run.
        ASSERT_TRUE(UndoLastInsertion(target));
        EXPECT_EQ(AllGame(), original);
      }
      EXPECT_TRUE(UndoRecordDirs(target).empty());
    }
  }
}

}  // namespace
}  // namespace quorrin::test
#endif  // _WIN32
