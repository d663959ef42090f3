// Reinsertion into packs whose data areas lie in any order against the directory: more entries
// than the edited files read ahead at a time, every kind of edit, and undo back to the original.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/StringList.h"
#include "jobs/ProcessingRun.h"
#include "jobs/UndoStore.h"
#include "support/OrderedPack.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

using Order = test::AreaOrder;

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

// The pack after reinsertion, worked out one entry after another.
std::string Expected(const test::BuiltPack& pack) {
  return test::PutBackInTurn(pack, Edit, [](std::size_t) { return true; });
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
  std::vector<std::string> Extract(const test::BuiltPack& built, const std::string& pack,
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
  const test::BuiltPack built = test::MakeOrderedPack({5000, GetParam()});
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
  const test::BuiltPack built = test::MakeOrderedPack({100, GetParam()});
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
