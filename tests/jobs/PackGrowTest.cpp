// Grow mode: edited pack files larger than their areas go into the fill bytes behind them or to
// the end of the pack, and undo takes the pack back to its old bytes and length.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/FileStream.h"
#include "handlers/PackFormat.h"
#include "jobs/ProcessingRun.h"
#include "jobs/UndoStore.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

class PackGrow : public ::testing::Test {
 protected:
  // Each test starts from an extraction of the three-entry pack, which writes the extracted files
  // under out and the log out/result.log that Insert replays.
  PackGrow() {
    pack = temp / "game/data.wga";
    original = test::BuildPack({{{{"a.txt", "AAAAA"}, {"b.txt", "BBB"}, {"c.txt", "CCCC"}}}});
    WriteFile(pack, original);
    session.Inputs.TargetDir = temp / "out";
    Run(jkDataPack, {pack});
  }

  void Run(TJobKind kind, const StringList& items) {
    session.Inputs.JobKind = kind;
    session.Inputs.JobList = items;
    ProcessRun(session);
  }
  // Replays the extraction log; GrowPacks is set for this run only and cleared so that later runs
  // start without it.
  void Insert(bool grow) {
    session.Inputs.GrowPacks = grow;
    Run(jkLog, {Out("result.log")});
    session.Inputs.GrowPacks = false;
  }
  std::string Out(const std::string& rel) const {
    return test::PathBelow(session.Inputs.TargetDir, rel);
  }
  std::string Edited(const std::string& name) const {
    // Extracted names carry the entry's place in the directory: a is 0000, b 0001, and any other
    // name maps to c's 0002.
    return Out(std::string("data/TXT/000") +
               (name == "a"   ? "0_a"
                : name == "b" ? "1_b"
                              : "2_c") +
               ".txt");
  }

  // Every entry's bytes, read through the pack's own directory.
  std::map<std::string, std::string> Entries() {
    // Copies the entries out of Walk first, then seeks each data_offset and reads data_size bytes,
    // so a moved entry is read where the directory now points.
    FileStream stream(pack, FileStream::Mode::Read);
    PackDirectory directory(stream, pack);
    std::vector<PackEntry> entries;
    directory.Walk(true, [&](const PackEntry& entry) { entries.push_back(entry); });
    std::map<std::string, std::string> result;
    for (const PackEntry& entry : entries) {
      std::string bytes(entry.data_size, '\0');
      stream.Seek(entry.data_offset);
      stream.ReadExact(bytes.data(), bytes.size());
      result[entry.file_name] = bytes;
    }
    return result;
  }

  test::TempDir temp;
  test::FakeStatus status;
  JobSession session{status};
  std::string pack;
  std::string original;
};

struct GrowCase {
  const char* name;
  // Each round edits some entries and puts them back with --grow.
  std::vector<std::map<std::string, std::string>> rounds;
  std::int64_t grown_by;  // how much longer the pack is in the end
};

TEST_F(PackGrow, EveryEntryReadsBackAsEdited) {
  // grown_by follows the areas a 5 bytes, b 3, c 4: an edit longer than its area is appended
  // whole, so a at 7 adds 7 and b at 5 then 9 adds 5 + 9 = 14; an edit fitting its current area,
  // such as a at 4 after shrinking to 1, adds nothing.
  const std::vector<GrowCase> cases = {
      {"shrinking", {{{"a", "aa"}}}, 0},
      {"equal", {{{"a", "aaaaa"}, {"b", "bbb"}}}, 0},
      {"growing, first entry moves to the end", {{{"a", "aaaaaaa"}}}, 7},
      {"growing, last entry moves to the end", {{{"c", "cccccc"}}}, 6},
      {"growing into its own fill bytes", {{{"a", "a"}}, {{"a", "aaaa"}}}, 0},
      {"growing past its fill bytes, never into the next entry",
       {{{"a", "a"}}, {{"a", "aaaaaa"}}},
       6},
      {"growing twice", {{{"b", "bbbbb"}}, {{"b", "bbbbbbbbb"}}}, 14},
      {"grown, then edited to fit its new area", {{{"b", "bbbbb"}}, {{"b", "xx"}}}, 5},
      {"all at once", {{{"a", "aaaaaaaa"}, {"b", "b"}, {"c", "ccccccccc"}}}, 17},
  };
  for (const GrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case restarts from the original pack, and every extracted file is reset to its entry's
    // bytes so edits from an earlier case do not carry over.
    WriteFile(pack, original);
    for (const char* name : {"a", "b", "c"}) {
      WriteFile(Edited(name), Entries().at(std::string(name) + ".txt"));
    }
    for (const auto& round : c.rounds) {
      for (const auto& [name, text] : round) WriteFile(Edited(name), text);
      Insert(true);
      EXPECT_EQ(session.Outcome.Tally.left_out, 0);
      const auto entries = Entries();
      for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(entries.at(std::string(name) + ".txt"), ReadFile(Edited(name))) << name;
    }
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(pack)),
              static_cast<std::int64_t>(original.size()) + c.grown_by);
    // Undoing every recorded insertion, however many rounds the case had, must give back the
    // original bytes and length.
    while (UndoLastInsertion(session.Inputs.TargetDir)) {
    }
    EXPECT_EQ(ReadFile(pack), original);
  }
}

TEST_F(PackGrow, WithoutGrowALargerFileIsLeftOut) {
  WriteFile(Edited("a"), "aaaaaaa");
  // Seven bytes do not fit a's five-byte area, so without grow the entry is left out and the pack
  // stays as it was.
  Insert(false);
  EXPECT_EQ(session.Outcome.Tally.left_out, 1);
  EXPECT_EQ(ReadFile(pack), original);
}

TEST_F(PackGrow, ResultsLineNamesTheNewOffsetAndTheGrowth) {
  WriteFile(Edited("a"), "aaaaaaa");
  Insert(true);
  // a grows from 5 to 7 bytes, so by 2, and moves to the old end of the pack, which is
  // original.size().
  const std::string line =
      Edited("a") + " grew by 2 bytes and moved to offset " + std::to_string(original.size()) + ".";
  EXPECT_NE(std::find(status.results.begin(), status.results.end(), line), status.results.end());
}

TEST_F(PackGrow, UndoAfterGrowRestoresBytesAndLength) {
  WriteFile(Edited("a"), "aaaaaaaaaaaa");
  WriteFile(Edited("c"), "c");
  Insert(true);
  // a at 12 bytes moves to the end while c shrinks in place; a single undo must take back both and
  // cut the pack to its old length.
  ASSERT_GT(fs::file_size(pack), original.size());
  ASSERT_TRUE(UndoLastInsertion(session.Inputs.TargetDir));
  EXPECT_EQ(ReadFile(pack), original);
}

// A sparse pack just short of 4 GiB: an entry that would move past it is left out, the others
// go in.
TEST_F(PackGrow, APackThatWouldPassFourGibLeavesTheEntryOut) {
  // At 2^32 - 4 bytes, appending a's 7 bytes would end the pack at 2^32 + 3, past 4 GiB, while b
  // shrinking to 1 byte stays inside its area.
  const std::int64_t size = (std::int64_t{1} << 32) - 4;
  fs::resize_file(pack, static_cast<std::uintmax_t>(size));
  WriteFile(Edited("a"), "aaaaaaa");
  WriteFile(Edited("b"), "b");
  Insert(true);
  EXPECT_EQ(session.Outcome.Tally.left_out, 1);
  EXPECT_EQ(session.Outcome.Tally.put_back, 1);
  // Nothing was appended, so the length stays where resize_file left it.
  EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(pack)), size);
  EXPECT_EQ(Entries().at("b.txt"), "b");
  EXPECT_EQ(Entries().at("a.txt"), "AAAAA");
  const std::string line = Edited("a") + " not inserted: moved to the end of " + pack +
                           " it would take the pack past 4 GiB.";
  EXPECT_NE(std::find(status.results.begin(), status.results.end(), line), status.results.end());
}

}  // namespace
}  // namespace quorrin
