// Reinsertion into packs whose data areas lie in any order against the directory: more entries
// than the edited files read ahead at a time, every kind of edit, and undo back to the original.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/StringList.h"
#include "jobs/ProcessingRun.h"
#include "jobs/UndoStore.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::U32;
using test::WriteFile;

enum class Order { Directory, Shuffled, Grown };

// Entry i of a pack built by MakePack.
struct BuiltEntry {
  std::size_t field;  // where its DataOffset lies; DataSize follows
  std::size_t offset;
  std::string data;
};

struct BuiltPack {
  std::string bytes;
  std::vector<BuiltEntry> entries;
};

// count entries of 3 to 12 bytes in groups of 1000. Their bytes never hold the fill byte 'p',
// so that an entry can only grow by moving to the end. Grown order leaves every tenth entry's
// old area behind and puts its data at the end, as grow mode does.
BuiltPack MakePack(std::size_t count, Order order) {
  std::mt19937 random(7);
  BuiltPack pack;
  std::string directory;
  for (std::size_t first = 0; first < count; first += 1000) {
    const std::size_t in_group = std::min<std::size_t>(1000, count - first);
    directory += "TAG!" + U32(3) + "inf" + U32(static_cast<std::uint32_t>(in_group));
    for (std::size_t i = first; i < first + in_group; ++i) {
      const std::string name = "e" + std::to_string(i) + ".bin";
      directory += U32(static_cast<std::uint32_t>(name.size())) + name;
      BuiltEntry entry;
      entry.field = 4 + directory.size();
      directory += U32(0) + U32(0);
      const std::size_t size = 3 + random() % 10;
      for (std::size_t b = 0; b < size; ++b)
        entry.data.push_back(static_cast<char>('A' + random() % 26));
      pack.entries.push_back(entry);
    }
  }
  std::vector<std::size_t> layout(count);
  for (std::size_t i = 0; i < count; ++i) layout[i] = i;
  if (order == Order::Shuffled) std::shuffle(layout.begin(), layout.end(), random);
  if (order == Order::Grown)
    for (std::size_t i = 0; i < count; i += 10) layout.push_back(i);
  pack.bytes = U32(static_cast<std::uint32_t>(4 + directory.size())) + directory;
  for (std::size_t i : layout) {
    BuiltEntry& entry = pack.entries[i];
    entry.offset = pack.bytes.size();
    pack.bytes += entry.data;
  }
  for (const BuiltEntry& entry : pack.entries) {
    pack.bytes.replace(entry.field, 4, U32(static_cast<std::uint32_t>(entry.offset)));
    pack.bytes.replace(entry.field + 4, 4, U32(static_cast<std::uint32_t>(entry.data.size())));
  }
  return pack;
}

// Entry i edited by the kind i % 4: left alone, shrunk, changed at the same size, grown.
std::string Edit(const std::string& data, std::size_t i) {
  switch (i % 4) {
    case 0:
      return data;
    case 1:
      return data.substr(0, data.size() - 1);
    case 2:
      return static_cast<char>(data[0] ^ 0x20) + data.substr(1);
    default:
      return data + "zz";
  }
}

// The pack after reinsertion, worked out one entry after another: in place, with fill bytes
// behind a shorter file, or moved to the end.
std::string Expected(const BuiltPack& pack) {
  std::string bytes = pack.bytes;
  for (std::size_t i = 0; i < pack.entries.size(); ++i) {
    const BuiltEntry& entry = pack.entries[i];
    const std::string edited = Edit(entry.data, i);
    if (edited == entry.data) continue;
    if (edited.size() <= entry.data.size()) {
      bytes.replace(entry.offset, entry.data.size(),
                    edited + std::string(entry.data.size() - edited.size(), 'p'));
    } else {
      bytes.replace(entry.field, 4, U32(static_cast<std::uint32_t>(bytes.size())));
      bytes += edited;
    }
    bytes.replace(entry.field + 4, 4, U32(static_cast<std::uint32_t>(edited.size())));
  }
  return bytes;
}

class PackReinsertOrder : public ::testing::TestWithParam<Order> {
 protected:
  void Run(TJobKind kind, const std::string& item) {
    session.Inputs.JobKind = kind;
    session.Inputs.JobList = {item};
    ProcessRun(session);
  }

  // Writes the pack into the game folder and extracts it; sets log to its result log and
  // returns the extracted files, in directory order.
  std::vector<std::string> Extract(const BuiltPack& built, const std::string& pack,
                                   std::string& log) {
    WriteFile(pack, built.bytes);
    session.Inputs.TargetDir = temp / "out";
    Run(jkDataPack, pack);
    log = test::PathBelow(session.Inputs.TargetDir, "result.log");
    std::vector<std::string> files;
    for (const std::string& line : LoadStringList(log))
      if (line.find("e") != std::string::npos && fs::is_regular_file(line)) files.push_back(line);
    return files;
  }

  test::TempDir temp;
  test::FakeStatus status;
  JobSession session{status};
};

TEST_P(PackReinsertOrder, PutsEveryEditBackAndUndoRestoresThePack) {
  // More entries than are read ahead at a time, so that the window of files turns over.
  const BuiltPack built = MakePack(5000, GetParam());
  const std::string pack = temp / "game/data.wga";
  std::string log;
  const std::vector<std::string> files = Extract(built, pack, log);
  ASSERT_EQ(files.size(), built.entries.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    ASSERT_EQ(ReadFile(files[i]), built.entries[i].data) << files[i];
    WriteFile(files[i], Edit(built.entries[i].data, i));
  }

  session.Inputs.GrowPacks = true;
  Run(jkLog, log);
  EXPECT_EQ(session.Outcome.Tally.left_out, 0);
  EXPECT_EQ(session.Outcome.Tally.unchanged, 1250);
  EXPECT_EQ(session.Outcome.Tally.put_back, 3750);
  EXPECT_EQ(ReadFile(pack), Expected(built));

  ASSERT_TRUE(UndoLastInsertion(session.Inputs.TargetDir));
  EXPECT_EQ(ReadFile(pack), built.bytes);
}

// An entry left out among entries read ahead leaves the others going in, and undo brings back
// the untouched pack.
TEST_P(PackReinsertOrder, ADirectoryForAnEditedFileIsLeftOutAndUndoRestores) {
  const BuiltPack built = MakePack(100, GetParam());
  const std::string pack = temp / "game/data.wga";
  std::string log;
  const std::vector<std::string> files = Extract(built, pack, log);
  ASSERT_EQ(files.size(), built.entries.size());
  for (std::size_t i = 0; i < files.size(); ++i)
    WriteFile(files[i], Edit(built.entries[i].data, i));
  // Unreadable as a file: a directory where the edited file was.
  fs::remove(files[50]);
  fs::create_directory(files[50]);
  session.Inputs.GrowPacks = true;
  Run(jkLog, log);
  EXPECT_EQ(session.Outcome.Tally.left_out, 1);
  ASSERT_TRUE(UndoLastInsertion(session.Inputs.TargetDir));
  EXPECT_EQ(ReadFile(pack), built.bytes);
}

INSTANTIATE_TEST_SUITE_P(Orders, PackReinsertOrder,
                         ::testing::Values(Order::Directory, Order::Shuffled, Order::Grown));

}  // namespace
}  // namespace quorrin
