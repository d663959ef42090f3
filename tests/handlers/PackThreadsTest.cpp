// Extraction on several threads against extraction on one, in directory order: the same files,
// log lines, counts and errors, whatever the order of the data areas in the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "common/Errors.h"
#include "handlers/FormatRegistry.h"
#include "handlers/PackTestFixture.h"
#include "support/FileSizeLimit.h"

namespace quorrin {
namespace {

using test::U32;

enum class Layout { Directory, Shuffled, Grown };

// A small deterministic generator: the packs are the same on every platform.
class Numbers {
 public:
  explicit Numbers(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next(std::uint32_t below) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % below;
  }

 private:
  std::uint32_t state_;
};

struct PackPlan {
  Layout layout = Layout::Directory;
  int count = 600;
  int group_size = 50;
  int big_every = 97;     // an entry of 70 KiB, which the system copies; 0: none
  int empty_every = 7;    // an entry without data (its log line is NULL)
  int shared_every = 11;  // an entry that reads the area of the entry before it
  int late_from = -1;     // entries from here on get the extension "late"
  std::uint32_t seed = 1;
};

struct BuiltPack {
  std::string bytes;
  std::vector<std::string> data;  // each entry's bytes, in directory order
};

BuiltPack BuildLaidOutPack(const PackPlan& plan) {
  Numbers numbers(plan.seed);
  const char* extensions[] = {"tga", "txt", "wav", "bin"};
  std::vector<std::string> names;
  std::vector<int> area_of;  // -1: no data
  std::vector<std::string> areas;
  for (int i = 0; i < plan.count; ++i) {
    const bool late = plan.late_from >= 0 && i >= plan.late_from;
    names.push_back("dir\\e" + std::to_string(i) + "." + (late ? "late" : extensions[i % 4]));
    if (plan.empty_every && i % plan.empty_every == 3) {
      area_of.push_back(-1);
    } else if (plan.shared_every && i % plan.shared_every == 5 && !areas.empty()) {
      area_of.push_back(static_cast<int>(areas.size()) - 1);
    } else {
      const std::size_t size =
          plan.big_every && i % plan.big_every == 50 ? 70 * 1024 : 1 + numbers.Next(3000);
      std::string area(size, '\0');
      for (char& c : area) c = static_cast<char>(numbers.Next(256));
      area_of.push_back(static_cast<int>(areas.size()));
      areas.push_back(std::move(area));
    }
  }

  // The order of the areas in the file, and the old copies grow mode left behind.
  std::vector<int> file_order(areas.size());
  for (std::size_t a = 0; a < areas.size(); ++a) file_order[a] = static_cast<int>(a);
  std::set<int> moved;
  if (plan.layout == Layout::Shuffled) {
    for (std::size_t a = areas.size(); a > 1; --a)
      std::swap(file_order[a - 1], file_order[numbers.Next(static_cast<std::uint32_t>(a))]);
  } else if (plan.layout == Layout::Grown) {
    for (std::size_t a = 0; a < areas.size(); a += 10) moved.insert(static_cast<int>(a));
    for (int a : moved) file_order.push_back(a);
  }

  std::uint32_t directory_size = 4;
  for (int i = 0; i < plan.count; ++i) {
    if (i % plan.group_size == 0) directory_size += 12 + 3;
    directory_size += 12 + static_cast<std::uint32_t>(names[i].size());
  }
  std::vector<std::uint32_t> offsets(areas.size());
  std::string data;
  std::set<int> placed;
  for (int a : file_order) {
    if (moved.count(a) && !placed.count(a)) {
      placed.insert(a);
      data += std::string(areas[a].size(), 'x');  // the old copy, no longer read
      continue;
    }
    offsets[a] = directory_size + static_cast<std::uint32_t>(data.size());
    data += areas[a];
  }

  BuiltPack built;
  built.bytes = U32(directory_size);
  for (int i = 0; i < plan.count; ++i) {
    if (i % plan.group_size == 0) {
      const int in_group = std::min(plan.group_size, plan.count - i);
      built.bytes += U32(0x47525031) + U32(3) + "inf" + U32(static_cast<std::uint32_t>(in_group));
    }
    built.bytes += U32(static_cast<std::uint32_t>(names[i].size())) + names[i];
    if (area_of[i] < 0) {
      built.bytes += U32(0) + U32(0);
      built.data.emplace_back();
    } else {
      const std::string& area = areas[area_of[i]];
      built.bytes += U32(offsets[area_of[i]]) + U32(static_cast<std::uint32_t>(area.size()));
      built.data.push_back(area);
    }
  }
  EXPECT_EQ(built.bytes.size(), directory_size);
  built.bytes += data;
  return built;
}

// What an extraction left, with the output directory taken out of every path.
struct Outcome {
  std::vector<std::string> log;
  std::map<std::string, std::string> files;
  std::set<std::string> folders;
  std::int64_t total = 0;
  std::int64_t seen = 0;
  std::int64_t chosen = 0;
  std::string error;
  std::vector<int> progress;

  bool operator==(const Outcome&) const = default;
};

std::string WithoutPrefix(std::string text, const std::string& prefix) {
  for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix))
    text.replace(at, prefix.size(), "<out>");
  return text;
}

void PrintTo(const Outcome& outcome, std::ostream* os) {
  *os << outcome.log.size() << " log lines, " << outcome.files.size() << " files, "
      << outcome.folders.size() << " folders, total " << outcome.total << ", seen " << outcome.seen
      << ", chosen " << outcome.chosen << ", " << outcome.progress.size()
      << " progress steps, error \"" << outcome.error << "\"";
}

class PackThreadsTest : public test::PackTest {
 protected:
  // Extracts the pack into a fresh output directory on threads threads; prepare readies the
  // directory first.
  Outcome Extract(const std::string& pack, int threads,
                  const std::function<void(const std::string& out)>& prepare = nullptr) {
    session.Inputs.TargetDir = temp / ("out" + std::to_string(++runs_));
    std::filesystem::create_directories(session.Inputs.TargetDir);
    if (prepare) prepare(session.Inputs.TargetDir);
    session.Inputs.PackThreads = threads;
    session.Outcome.ResultLog.clear();
    session.Outcome.TotalExtracted = session.Outcome.PackEntriesSeen =
        session.Outcome.PackEntriesChosen = 0;
    Outcome outcome;
    status.progress_hook = [&] { outcome.progress.push_back(status.progress); };
    try {
      ExtractPack(session, pack);
    } catch (const Error& e) {
      outcome.error = WithoutPrefix(e.what(), session.Inputs.TargetDir);
    }
    status.progress_hook = nullptr;
    for (const std::string& line : session.Outcome.ResultLog)
      outcome.log.push_back(WithoutPrefix(line, session.Inputs.TargetDir));
    const std::filesystem::path root(session.Inputs.TargetDir);
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
      const std::string rel = item.path().lexically_relative(root).generic_string();
      if (item.is_directory()) {
        outcome.folders.insert(rel);
      } else {
        outcome.files[rel] = test::ReadFile(item.path().string());
      }
    }
    outcome.total = session.Outcome.TotalExtracted;
    outcome.seen = session.Outcome.PackEntriesSeen;
    outcome.chosen = session.Outcome.PackEntriesChosen;
    return outcome;
  }

  // The file that the entry at position index of the directory is written to, from a log.
  static std::string FileOf(const Outcome& full, std::size_t index) {
    // In the form of the files' keys: log lines name files in the platform's form.
    return std::filesystem::path(full.log.at(index).substr(std::string("<out>/").size()))
        .generic_string();
  }

  int runs_ = 0;
};

TEST_F(PackThreadsTest, WritesWhatOneThreadWritesInAnyOrderOfTheAreas) {
  struct Case {
    const char* what;
    Layout layout;
    bool every_third;  // only every third entry record chosen
  };
  const std::vector<Case> cases = {
      {"directory order", Layout::Directory, false},
      {"shuffled", Layout::Shuffled, false},
      {"grown", Layout::Grown, false},
      {"shuffled, every third chosen", Layout::Shuffled, true},
      {"grown, every third chosen", Layout::Grown, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackPlan plan;
    plan.layout = c.layout;
    const BuiltPack built = BuildLaidOutPack(plan);
    const std::string pack = WritePack("data.wga", built.bytes);
    session.Inputs.ChoosePackEntry = nullptr;
    if (c.every_third)
      session.Inputs.ChoosePackEntry = [](std::int64_t record, const std::string&) {
        return record % 3 == 0;
      };

    const Outcome one = Extract(pack, 1);
    ASSERT_EQ(one.error, "");
    // The one-thread run itself wrote each chosen entry's bytes, in directory order.
    ASSERT_EQ(one.log.size(), built.data.size());
    std::size_t written = 0;
    for (std::size_t i = 0; i < built.data.size(); ++i) {
      const bool chosen = !c.every_third || i % 3 == 0;
      if (built.data[i].empty() || !chosen) {
        EXPECT_EQ(one.log[i], "NULL") << i;
        continue;
      }
      ++written;
      EXPECT_EQ(one.files.at(FileOf(one, i)), built.data[i]) << i;
    }
    EXPECT_EQ(one.files.size(), written);
    EXPECT_GT(written, 100u);

    for (int threads : {2, 3, 4}) {
      SCOPED_TRACE(threads);
      EXPECT_EQ(Extract(pack, threads), one);
    }
  }
}

TEST_F(PackThreadsTest, AFailureLeavesWhatOneThreadLeaves) {
  // Entries with data are numbered in directory order; the one at failing_entry fails.
  struct Case {
    const char* what;
    Layout layout;
    bool full_disk;     // the failing entry is larger than the disk takes
    int failing_size;   // its size; 0 as planned
    bool in_the_way;    // a folder stands where the failing entry's file goes
    std::string error;  // its text, with "<file>" for the failing entry's file
    std::errc reason;   // and the system's reason after it
  };
  const std::vector<Case> cases = {
      {"a folder in the way, directory order", Layout::Directory, false, 0, true,
       "Cannot create file <file>", std::errc::is_a_directory},
      {"a folder in the way, shuffled", Layout::Shuffled, false, 0, true,
       "Cannot create file <file>", std::errc::is_a_directory},
      {"a full disk, grown", Layout::Grown, true, 20000, false, "Stream write error: <file>",
       std::errc::file_too_large},
      {"a full disk, shuffled", Layout::Shuffled, true, 20000, false, "Stream write error: <file>",
       std::errc::file_too_large},
      {"a full disk in a copy by the system", Layout::Shuffled, true, 100 * 1024, false,
       "Stream write error: <file>", std::errc::file_too_large},
  };
  constexpr std::size_t kFailingRecord = 301;
  constexpr std::size_t kBeforeRecord = 292;
  constexpr std::size_t kAfterRecord = 310;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackPlan plan;
    plan.layout = c.layout;
    plan.big_every = 0;
    plan.seed = 7;
    // The last entries go into a folder of their own, which a single thread has not made
    // when it fails.
    plan.late_from = 500;
    BuiltPack built = BuildLaidOutPack(plan);
    std::string bytes = built.bytes;
    if (c.failing_size > 0) {
      // The failing record gets an area of its own at the end of the file: threads writing in
      // file order meet it last.
      const std::uint32_t directory_size = test::U32At(bytes, 0);
      std::size_t at = 4;
      std::size_t record = 0;
      std::size_t field = 0;
      while (at < directory_size) {
        const std::uint32_t info = test::U32At(bytes, at + 4);
        const std::uint32_t entries = test::U32At(bytes, at + 8 + info);
        at += 12 + info;
        for (std::uint32_t e = 0; e < entries; ++e, ++record) {
          const std::uint32_t name_length = test::U32At(bytes, at);
          if (record == kFailingRecord) field = at + 4 + name_length;
          at += 12 + name_length;
        }
      }
      ASSERT_NE(field, 0u);
      const std::string area(static_cast<std::size_t>(c.failing_size), 'F');
      const std::string repointed = U32(static_cast<std::uint32_t>(bytes.size())) +
                                    U32(static_cast<std::uint32_t>(area.size()));
      bytes.replace(field, 8, repointed);
      bytes += area;
      built.data[kFailingRecord] = area;
    }
    ASSERT_FALSE(built.data[kFailingRecord].empty());
    const std::string pack = WritePack("data.wga", bytes);

    // Where every entry goes, from a run that cannot fail.
    const Outcome full = Extract(pack, 1);
    ASSERT_EQ(full.error, "");
    const std::string failing_file = FileOf(full, kFailingRecord);
    // Files there before the run: one before the failing entry, which is replaced, and one
    // after it, which must keep its old bytes.
    const std::string before = FileOf(full, kBeforeRecord);
    const std::string after = FileOf(full, kAfterRecord);
    auto prepare = [&](const std::string& out) {
      test::WriteFile(test::PathBelow(out, before), "old");
      test::WriteFile(test::PathBelow(out, after), "old");
      if (c.in_the_way) std::filesystem::create_directories(test::PathBelow(out, failing_file));
    };

    Outcome one;
    std::vector<Outcome> threaded;
    {
      std::optional<test::FileSizeLimit> full_disk;
      if (c.full_disk) {
        full_disk.emplace(16 * 1024);
        QUORRIN_REQUIRE_FILE_SIZE_LIMIT(*full_disk);
      }
      one = Extract(pack, 1, prepare);
      for (int threads : {2, 3}) threaded.push_back(Extract(pack, threads, prepare));
    }

    std::string expected_error = c.error;
    expected_error.replace(expected_error.find("<file>"), 6,
                           "<out>" + test::PlatformPath("/" + failing_file));
    EXPECT_TRUE(test::IsFailureText(one.error, expected_error, c.reason)) << one.error;
    // The entries before the failing one are written, none after it; the file there after it
    // keeps its bytes.
    EXPECT_EQ(one.log.size(), kFailingRecord);
    EXPECT_EQ(one.folders.count("data/LATE"), 0u);
    EXPECT_EQ(full.folders.count("data/LATE"), 1u);
    EXPECT_EQ(one.files.at(before), full.files.at(before));
    EXPECT_EQ(one.files.at(after), "old");
    for (std::size_t i = 0; i < kFailingRecord; ++i) {
      if (full.log[i] != "NULL") {
        EXPECT_EQ(one.files.at(FileOf(full, i)), built.data[i]) << i;
      }
    }
    for (std::size_t i = kFailingRecord + 1; i < full.log.size(); ++i) {
      if (full.log[i] != "NULL" && i != kAfterRecord) {
        EXPECT_EQ(one.files.count(FileOf(full, i)), 0u) << i;
      }
    }
    // Progress is no state a run leaves: on several threads it runs ahead of the failing entry.
    one.progress.clear();
    for (Outcome& other : threaded) {
      other.progress.clear();
      EXPECT_EQ(other, one);
    }
  }
}

}  // namespace
}  // namespace quorrin
