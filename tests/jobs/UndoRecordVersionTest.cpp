// Records written by earlier versions of the program still undo their runs; records of this
// version refuse to undo when their bytes were damaged.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Errors.h"
#include "jobs/UndoKeep.h"
#include "jobs/UndoStore.h"
#include "jobs/UndoTestFixture.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

void PutU64(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// One entry as version 1 wrote it: kind, path length, path, three numbers, data, then FNV-1a
// of everything before it.
std::string Version1Entry(char kind, const std::string& path, std::int64_t a, std::int64_t b,
                          const std::string& data) {
  std::string entry(1, kind);
  PutU64(entry, path.size());
  entry += path;
  PutU64(entry, static_cast<std::uint64_t>(a));
  PutU64(entry, static_cast<std::uint64_t>(b));
  PutU64(entry, data.size());
  entry += data;
  std::uint64_t sum = 14695981039346656037ull;
  for (unsigned char c : entry) sum = (sum ^ c) * 1099511628211ull;
  PutU64(entry, sum);
  return entry;
}

// The record version 1 kept of a run that overwrote 8 bytes of the pack at 4, grew it by 3
// bytes and replaced the script with "new words"; the game files are left as that run left
// them. Returns the pack's bytes.
std::string RecordVersion1Run(const std::string& pack, const std::string& script,
                              const std::string& target) {
  const std::string pack_path = fs::absolute(pack).lexically_normal().string();
  const std::string script_path = fs::absolute(script).lexically_normal().string();
  const std::string pack_bytes = ReadFile(pack);
  const std::string record = NextUndoRecordDir(target);
  fs::create_directories(record);
  fs::create_hard_link(script, record + "/kept-0");
  const std::int64_t pack_size = static_cast<std::int64_t>(pack_bytes.size());
  const std::int64_t script_size = static_cast<std::int64_t>(ReadFile(script).size());
  WriteFile(record + "/journal",
            "QUORRIN UNDO 1\n" + Version1Entry('A', pack_path, pack_size, pack_size, "") +
                Version1Entry('A', pack_path, 4, pack_size, pack_bytes.substr(4, 8)) +
                Version1Entry('F', script_path, 0, script_size, "") +
                Version1Entry('S', pack_path, 0, pack_size + 3, "") +
                Version1Entry('S', script_path, 0, 9, "") + Version1Entry('E', "", 0, 0, ""));
  fs::remove(script);
  WriteFile(script, "new words");
  std::string changed = pack_bytes;
  changed.replace(4, 8, "12345678");
  WriteFile(pack, changed + "end");
  return changed + "end";
}

TEST_F(UndoTest, ARecordOfVersion1StillUndoesItsRun) {
  const auto original = Game();
  RecordVersion1Run(pack, script, target);

  const auto report = UndoLastInsertion(target);
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->was_complete);
  EXPECT_EQ(report->files_restored, 2);
  EXPECT_TRUE(report->warnings.empty());
  EXPECT_EQ(Game(), original);
  EXPECT_TRUE(UndoRecordDirs(target).empty());
}

// Two runs recorded by version 1, folded into one record of this version: listed, then undone
// in one step, the pack cut back to its first size and the script to its first text.
TEST_F(UndoTest, RecordsOfVersion1AreListedAndFolded) {
  const auto original = Game();
  const std::string pack_path = fs::absolute(pack).lexically_normal().string();
  const std::string script_path = fs::absolute(script).lexically_normal().string();
  const std::int64_t pack_size = static_cast<std::int64_t>(ReadFile(pack).size());
  std::string changed = RecordVersion1Run(pack, script, target);

  // Run 2 overwrote 4 of those bytes again and replaced the script once more.
  const std::string second = NextUndoRecordDir(target);
  fs::create_directories(second);
  fs::create_hard_link(script, second + "/kept-0");
  WriteFile(second + "/journal",
            "QUORRIN UNDO 1\n" +
                Version1Entry('A', pack_path, 6, pack_size + 3, changed.substr(6, 4)) +
                Version1Entry('F', script_path, 0, 9, "") +
                Version1Entry('S', pack_path, 0, pack_size + 3, "") +
                Version1Entry('S', script_path, 0, 11, "") + Version1Entry('E', "", 0, 0, ""));
  fs::remove(script);
  WriteFile(script, "newer words");
  changed.replace(6, 4, "WXYZ");
  WriteFile(pack, changed);
  const auto changed_game = Game();

  std::vector<UndoRecordInfo> records = DescribeUndoRecords(target);
  ASSERT_EQ(records.size(), 2u);
  for (const UndoRecordInfo& record : records) {
    EXPECT_EQ(record.state, UndoRecordInfo::State::Complete);
    EXPECT_EQ(record.game_files, (std::vector<std::string>{pack_path, script_path}));
  }

  const KeepReport report = KeepUndoRecords(target, 0, false);
  EXPECT_TRUE(report.refused.empty());
  EXPECT_EQ(Game(), changed_game);
  records = DescribeUndoRecords(target);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].runs, 2);
  EXPECT_EQ(records[0].dir, second);
  EXPECT_EQ(ReadFile(second + "/journal").rfind("QUORRIN UNDO 2\n", 0), 0u);

  const auto undone = UndoLastInsertion(target);
  ASSERT_TRUE(undone);
  EXPECT_TRUE(undone->warnings.empty());
  EXPECT_EQ(Game(), original);
  EXPECT_TRUE(UndoRecordDirs(target).empty());
}

// A byte of kept data changed after the record was written: the checksum of this version
// notices, and the record is refused and kept, the game files left as the run left them.
TEST_F(UndoTest, ARecordWithDamagedKeptBytesIsRefused) {
  const auto original = Game();
  Edit("aaaaa", "bb", "Hallo");
  Insert();
  const auto inserted = Game();
  const std::string record = UndoRecordDirs(target).front();
  const std::string journal = record + "/journal";
  const std::string good = ReadFile(journal);
  const std::size_t kept = good.find("AAAAA");
  ASSERT_NE(kept, std::string::npos);
  for (std::size_t at : {kept, kept + 2, kept + 4}) {
    SCOPED_TRACE(at);
    std::string bytes = good;
    bytes[at] = 'Q';
    WriteFile(journal, bytes);
    try {
      UndoLastInsertion(target);
      ADD_FAILURE() << "a damaged record was used";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("fails its checksum"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Game(), inserted);
    EXPECT_EQ(ReadFile(journal), bytes);
  }
  WriteFile(journal, good);
  ASSERT_TRUE(UndoLastInsertion(target));
  EXPECT_EQ(Game(), original);
}

}  // namespace
}  // namespace quorrin::test
