// Every file the program reads may come damaged. For one small valid input of each kind, the
// sweep cuts it short at every byte and flips bytes at a fixed pseudo-random set of offsets,
// then runs quorrin-cli on it: each run must end in success or in a clear error that names the
// damaged file, never a crash, a hang or a stray exception, and a failed run must leave every
// game file as it found it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cli/CliRunner.h"
#include "support/PackBuilder.h"
#include "support/TestFiles.h"
#include "support/TgaBytes.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Stops the whole program, naming the variant, when one run takes far longer than any sound
// run of these tiny inputs: a hang must fail the suite, not stall it.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  void Start(const std::string& label) {
    std::lock_guard<std::mutex> lock(mutex_);
    label_ = label;
    started_ = std::chrono::steady_clock::now();
    running_ = true;
  }
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      wake_.wait_for(lock, std::chrono::milliseconds(200));
      if (running_ && std::chrono::steady_clock::now() - started_ > limit_) {
        std::fprintf(stderr, "Damaged-input run hangs: %s\n", label_.c_str());
        std::abort();
      }
    }
  }

  std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string label_;
  std::chrono::steady_clock::time_point started_;
  bool running_ = false;
  bool stop_ = false;
  std::thread thread_;
};

using Snapshot = std::map<std::string, std::string>;  // path below the root -> bytes

Snapshot Take(const fs::path& root) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), root).generic_string()] = ReadFile(entry.path().string());
  return files;
}

// Puts the tree back as it was: what a run added goes, what it changed is written again.
void Restore(const fs::path& root, const Snapshot& files) {
  std::vector<fs::path> strays;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).generic_string();
    const auto at = files.lower_bound(name);
    const bool kept =
        at != files.end() &&
        (at->first == name || (entry.is_directory() && at->first.rfind(name + "/", 0) == 0));
    if (!kept) strays.push_back(entry.path());
  }
  for (const auto& path : strays) test::RemoveTree(path);
  for (const auto& [name, bytes] : files)
    if (ReadFile((root / name).string()) != bytes) WriteFile((root / name).string(), bytes);
}

struct Variant {
  std::string label;
  std::string bytes;
};

// Every truncation, then single-byte flips at offsets from a fixed seed, so a failure repeats.
std::vector<Variant> Damaged(const std::string& valid, int flips) {
  std::vector<Variant> variants;
  for (std::size_t size = 0; size < valid.size(); ++size)
    variants.push_back({"cut to " + std::to_string(size) + " bytes", valid.substr(0, size)});
  std::mt19937 random(12);
  for (int i = 0; i < flips && !valid.empty(); ++i) {
    const std::size_t offset = random() % valid.size();
    const auto mask = static_cast<unsigned char>(1 + random() % 255);
    std::string bytes = valid;
    bytes[offset] = static_cast<char>(static_cast<unsigned char>(bytes[offset]) ^ mask);
    variants.push_back(
        {"byte " + std::to_string(offset) + " xor " + std::to_string(mask), std::move(bytes)});
  }
  return variants;
}

struct SweepKind {
  // Writes the valid fixture below the directory; for insertions it extracts it too.
  std::function<void(const TempDir&)> build;
  std::string damaged;                  // path below the directory of the file to damage
  std::vector<std::string> game_files;  // paths below the directory a failed run must keep
  std::function<std::vector<std::string>(const TempDir&)> command;
  int flips = 80;
  // Where a run may make new files; a file made anywhere else is a write the input aimed.
  std::string outputs = "OUT/";
  // Other files an error may name instead of the damaged one: a file read with it.
  std::vector<std::string> also_named = {};
};

// Runs every variant of the kind's damaged file and lists what went wrong, one line a variant.
void Sweep(const SweepKind& kind) {
  TempDir dir;
  kind.build(dir);
  const Snapshot valid = Take(dir.path());
  ASSERT_TRUE(valid.count(kind.damaged)) << kind.damaged;
  {
    const auto sound = test::RunCliArgs(kind.command(dir));
    ASSERT_EQ(sound.status, 0) << "the undamaged input must run: " << sound.err;
  }
  const std::string damaged_path = dir / kind.damaged;
  const std::string damaged_name = fs::path(damaged_path).filename().string();
  const bool verbose = std::getenv("QUORRIN_SWEEP_VERBOSE") != nullptr;

  Watchdog watchdog(std::chrono::seconds(20));
  std::vector<std::string> faults;
  int refused = 0;
  const auto variants = Damaged(valid.at(kind.damaged), kind.flips);
  for (const Variant& variant : variants) {
    Restore(dir.path(), valid);
    WriteFile(damaged_path, variant.bytes);
    Snapshot game;
    for (const auto& name : kind.game_files) game[name] = ReadFile(dir / name);

    if (verbose) std::fprintf(stderr, "%s: %s\n", kind.damaged.c_str(), variant.label.c_str());
    watchdog.Start(kind.damaged + ": " + variant.label);
    const auto result = test::RunCliArgs(kind.command(dir));
    watchdog.Stop();

    auto fault = [&](const std::string& what) {
      faults.push_back(variant.label + ": " + what + " (exit " + std::to_string(result.status) +
                       ", stderr: " + result.err + ")");
    };
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      const std::string name = fs::relative(entry.path(), dir.path()).generic_string();
      if (entry.is_regular_file() && !valid.count(name) && name.rfind(kind.outputs, 0) != 0)
        fault("the run made " + name);
    }
    if (result.status == 0 || result.status == 3) continue;
    if (result.status != 1) {
      fault("neither success nor a clear error");
      continue;
    }
    ++refused;
    bool known = false;
    for (const auto& other : kind.also_named)
      known = known || result.err.find(other) != std::string::npos;
    if (result.err.find(damaged_name) == std::string::npos && !known)
      fault("the error does not name " + damaged_name);
    for (const auto& [name, bytes] : game)
      if (ReadFile(dir / name) != bytes) fault("the failed run changed " + name);
    if (kind.outputs != "OUT/" && fs::exists(dir / kind.outputs))
      fault("the failed run left " + kind.outputs);
  }
  std::string listed;
  const std::size_t shown = std::getenv("QUORRIN_SWEEP_ALL") ? faults.size() : 10;
  for (std::size_t i = 0; i < faults.size() && i < shown; ++i) listed += faults[i] + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << variants.size()
                              << " damaged variants went wrong:\n"
                              << listed;
  std::printf("%s: %zu damaged variants, %d refused\n", kind.damaged.c_str(), variants.size(),
              refused);
}

std::vector<std::string> Extract(const TempDir& dir, const std::string& type,
                                 const std::string& item) {
  return {"run", "--type", type, "--target", dir / "OUT", dir / item};
}

std::vector<std::string> Insert(const TempDir& dir) {
  return {"run", "--type", "log", "--target", dir / "OUT", dir / "OUT/result.log"};
}

void ExtractOrFail(const TempDir& dir, const std::string& type, const std::string& item) {
  const auto result = test::RunCliArgs(Extract(dir, type, item));
  ASSERT_EQ(result.status, 0) << result.err;
}

// Two groups, an empty entry and two entries with data: every field of the directory is there.
const std::string kPack =
    test::BuildPack({{{{"a.tga", "AAAA"}, {"e.txt", ""}}, "inf"}, {{{"d/b.txt", "BBBBBB"}}, "g2"}});
const std::string kScript = "say #\"Hello\" #\"Bye \\\"now\\\"\"\r\nend #\"\"\r\n";
const std::string kSplitDump = "[0x00000000]\r\nStart\r\n[0x00000001]\r\nCode \\[0x1F]\r\n";
const std::string kSplitList = "menu.txt\r\nhelp.txt\r\n";
const std::string kHelpDump = "[0x00000000]\r\nPress F1\r\n";

void BuildPackGame(const TempDir& dir) {
  WriteFile(dir / "game/data.wga", kPack);
}
void BuildScriptGame(const TempDir& dir) {
  WriteFile(dir / "game/talk.txt", kScript);
}
void BuildSplitGame(const TempDir& dir) {
  WriteFile(dir / "game/lang/menu.txt", kSplitDump);
  WriteFile(dir / "game/lang/help.txt", kHelpDump);
  WriteFile(dir / "game/lang/ui.rsc", kSplitList);
}

const std::vector<std::string> kPackGame = {"game/data.wga"};
const std::vector<std::string> kScriptGame = {"game/talk.txt"};
const std::vector<std::string> kSplitGame = {"game/lang/menu.txt", "game/lang/help.txt",
                                             "game/lang/ui.rsc"};

TEST(DamagedInputSweepTest, PackExtraction) {
  Sweep({BuildPackGame, "game/data.wga", kPackGame,
         [](const TempDir& dir) { return Extract(dir, "wga", "game/data.wga"); }});
}

TEST(DamagedInputSweepTest, PackInsertion) {
  Sweep({[](const TempDir& dir) {
           BuildPackGame(dir);
           ExtractOrFail(dir, "wga", "game/data.wga");
         },
         "game/data.wga", kPackGame, Insert});
}

TEST(DamagedInputSweepTest, ScriptExtraction) {
  Sweep({BuildScriptGame, "game/talk.txt", kScriptGame,
         [](const TempDir& dir) { return Extract(dir, "txt", "game/talk.txt"); }});
}

TEST(DamagedInputSweepTest, ScriptInsertion) {
  Sweep({[](const TempDir& dir) {
           BuildScriptGame(dir);
           ExtractOrFail(dir, "txt", "game/talk.txt");
         },
         "game/talk.txt", kScriptGame, Insert});
}

TEST(DamagedInputSweepTest, ScriptDumpInsertion) {
  Sweep({[](const TempDir& dir) {
           BuildScriptGame(dir);
           ExtractOrFail(dir, "txt", "game/talk.txt");
         },
         "OUT/talk.txt", kScriptGame, Insert});
}

TEST(DamagedInputSweepTest, TextSplitList) {
  Sweep({BuildSplitGame, "game/lang/ui.rsc", kSplitGame,
         [](const TempDir& dir) { return Extract(dir, "rsc", "game/lang/ui.rsc"); }});
}

TEST(DamagedInputSweepTest, TextSplitIndexOnMerge) {
  Sweep({[](const TempDir& dir) {
           BuildSplitGame(dir);
           ExtractOrFail(dir, "rsc", "game/lang/ui.rsc");
         },
         "OUT/ui.idb",
         kSplitGame,
         Insert,
         80,
         "OUT/",
         {"ui.txt"}});
}

TEST(DamagedInputSweepTest, TextSplitPoolOnMerge) {
  Sweep({[](const TempDir& dir) {
           BuildSplitGame(dir);
           ExtractOrFail(dir, "rsc", "game/lang/ui.rsc");
         },
         "OUT/ui.txt", kSplitGame, Insert});
}

TEST(DamagedInputSweepTest, ResultLog) {
  Sweep({[](const TempDir& dir) {
           BuildPackGame(dir);
           ExtractOrFail(dir, "wga", "game/data.wga");
         },
         "OUT/result.log", kPackGame, Insert, 80, "OUT/"});
}

TEST(DamagedInputSweepTest, Tga) {
#ifdef QUORRIN_NO_TGA_MODULE
  GTEST_SKIP() << "built without the image module (no Qt)";
#endif
  const std::string image =
      test::TgaHeaderBytes({2, 2, 32, 8}) + test::PatternBytes(16) + test::TgaFooterBytes();
  Sweep({[&](const TempDir& dir) { WriteFile(dir / "in.tga", image); },
         "in.tga",
         {"in.tga"},
         [](const TempDir& dir) -> std::vector<std::string> {
           return {"tga", dir / "in.tga", dir / "out.tga", "--depth", "24", "--swap-rb"};
         },
         80,
         "out.tga"});
}

// Faults the sweep found, each reduced to its smallest input.

std::string SplitExtracted(const TempDir& dir) {
  BuildSplitGame(dir);
  ExtractOrFail(dir, "rsc", "game/lang/ui.rsc");
  return ReadFile(dir / "OUT/ui.idb");
}

// An empty index: the error names it.
TEST(DamagedInputSweepTest, EmptySplitIndexErrorNamesTheIndex) {
  TempDir dir;
  SplitExtracted(dir);
  WriteFile(dir / "OUT/ui.idb", "");
  const auto result = test::RunCliArgs(Insert(dir));
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(dir / "OUT/ui.idb"), std::string::npos) << result.err;
}

// A result log that ends before its pack's entries: the error names the log.
TEST(DamagedInputSweepTest, ShortPackLogErrorNamesTheLog) {
  TempDir dir;
  WriteFile(dir / "game/data.wga", test::BuildPack({{{{"a.tga", "AAAA"}}}}));
  ExtractOrFail(dir, "wga", "game/data.wga");
  WriteFile(dir / "OUT/result.log", "#Format: WGA\r\n#Source: " + (dir / "game/data.wga") + "\r\n");
  const std::string pack = ReadFile(dir / "game/data.wga");
  const auto result = test::RunCliArgs(Insert(dir));
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(dir / "OUT/result.log"), std::string::npos) << result.err;
  EXPECT_EQ(ReadFile(dir / "game/data.wga"), pack);
}

// A result log whose source line names a folder: the error says which log named it.
TEST(DamagedInputSweepTest, LogNamingAFolderErrorNamesTheLog) {
  TempDir dir;
  WriteFile(dir / "game/data.wga", test::BuildPack({{{{"a.tga", "AAAA"}}}}));
  ExtractOrFail(dir, "wga", "game/data.wga");
  WriteFile(dir / "OUT/result.log", "#Format: WGA\r\n#Source: " + (dir / "game") + "\r\n");
  const auto result = test::RunCliArgs(Insert(dir));
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find(dir / "OUT/result.log"), std::string::npos) << result.err;
}

// An index that names a dump that does not exist (in the same folder or a missing one): the
// merge is refused, naming the index, and creates nothing.
TEST(DamagedInputSweepTest, SplitIndexNamingAnotherDumpIsRefused) {
  for (const char* other : {"game/lang/menu.txu", "game/lanh/menu.txt"}) {
    SCOPED_TRACE(other);
    TempDir dir;
    std::string index = SplitExtracted(dir);
    const std::string menu = dir / "game/lang/menu.txt";
    index.replace(index.find(menu), menu.size(), dir / other);
    WriteFile(dir / "OUT/ui.idb", index);
    const auto result = test::RunCliArgs(Insert(dir));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(dir / "OUT/ui.idb"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir / other));
    EXPECT_EQ(ReadFile(dir / "game/lang/help.txt"), kHelpDump);
  }
}

}  // namespace
}  // namespace quorrin
