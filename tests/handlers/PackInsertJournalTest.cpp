// What pack reinsertion tells the undo record, and what it leaves alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/ChangeJournal.h"
#include "handlers/FormatRegistry.h"
#include "handlers/PackTestFixture.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::BuildPack;
using test::ReadFile;
using test::WriteFile;

// Keeps what it is told, and checks that it is told before the pack changes.
class RecordingJournal : public ChangeJournal {
 public:
  // One announced overwrite: offset and count as the handler gave them, and the bytes the pack
  // held there at that moment, which an undo would put back.
  struct Area {
    std::int64_t offset;
    std::int64_t count;
    std::string bytes;
    bool operator==(const Area&) const = default;
  };

  // Reads the whole pack once here, so every later callback can check it against these bytes to
  // prove nothing was written yet.
  explicit RecordingJournal(std::string pack)
      : pack_(std::move(pack)), original_(ReadFile(pack_)) {}

  void BeforeReplace(const std::string& path) override { replaced.push_back(path); }
  // Reads the old bytes through the handler's stream; the checks require every area to come before
  // the single Sync, while the pack on disk is still unchanged.
  void BeforeOverwrite(FileStream& file, std::int64_t offset, std::int64_t count) override {
    EXPECT_EQ(syncs, 0) << "an area was told after the sync";
    EXPECT_EQ(ReadFile(pack_), original_) << "the pack changed before the record was synced";
    std::string bytes(static_cast<std::size_t>(count), '\0');
    file.Seek(offset);
    file.ReadExact(bytes.data(), bytes.size());
    areas.push_back({offset, count, bytes});
  }
  void Sync() override {
    EXPECT_EQ(ReadFile(pack_), original_) << "the pack changed before the record was synced";
    ++syncs;
  }

  std::vector<Area> areas;
  std::vector<std::string> replaced;
  int syncs = 0;

 private:
  std::string pack_;
  std::string original_;
};

class PackInsertJournalTest : public test::PackTest {
 protected:
  // Three entries: a at 64 (5 bytes), b at 69 (3 bytes), c at 72 (4 bytes).
  std::string Pack() {
    return BuildPack({{{{"a.txt", "AAAAA"}, {"b.txt", "BBB"}, {"c.txt", "CCCC"}}}});
  }

  void Insert(const std::string& pack, const StringList& body) {
    session.InsertLog = {"WGA", pack};
    session.InsertLog.insert(session.InsertLog.end(), body.begin(), body.end());
    session.InsertTarget = pack;
    InsertPack(session, Out("data.wga"), 2);
  }
};

TEST_F(PackInsertJournalTest, OnlyEntriesThatChangeAreWrittenAndRecorded) {
  struct Case {
    const char* what;
    std::string a, b, c;  // the edited files
    std::vector<RecordingJournal::Area> areas;
    std::int64_t put_back, unchanged;
  };
  const std::string pack_bytes = Pack();
  const std::int64_t directory_size = test::U32At(pack_bytes, 0);
  // Data follows the directory with no gap: a at the directory size, b five bytes later, c three
  // after that, matching the entry contents.
  const std::int64_t a = directory_size, b = a + 5, c = b + 3;
  // DataSize fields: the name of each entry, then its DataOffset and DataSize.
  const auto size_field = [&](const char* name) {
    // The name is followed by its 4-byte DataOffset, so 5 (the length of each name here) plus 4
    // lands on DataSize.
    return static_cast<std::int64_t>(pack_bytes.find(name) + 5 + 4);
  };
  const std::int64_t a_size_field = size_field("a.txt"), c_size_field = size_field("c.txt");
  // An entry is recorded only if its bytes or size differ; a shorter one also records its old
  // DataSize, after its data area. "equal prefix, shorter" shows a matching prefix is not enough:
  // all 5 old bytes of a are kept.
  const Case cases[] = {
      {"all equal", "AAAAA", "BBB", "CCCC", {}, 0, 3},
      {"one changed", "AAAAA", "bbb", "CCCC", {{b, 3, "BBB"}}, 1, 2},
      {"one shorter",
       "AAAAA",
       "BBB",
       "CC",
       {{c, 4, "CCCC"}, {c_size_field, 4, test::U32(4)}},
       1,
       2},
      {"equal prefix, shorter",
       "AAAA",
       "BBB",
       "CCCC",
       {{a, 5, "AAAAA"}, {a_size_field, 4, test::U32(5)}},
       1,
       2},
      {"all changed",
       "aaaaa",
       "bbb",
       "cccc",
       {{a, 5, "AAAAA"}, {b, 3, "BBB"}, {c, 4, "CCCC"}},
       3,
       0},
  };
  // A fresh pack, an empty tally and a day-old write time per case let a case with nothing to
  // record prove the pack was never written.
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    session.Outcome.Tally = {};
    const std::string pack = WritePack("data.wga", pack_bytes);
    const auto old_time = fs::last_write_time(pack) - std::chrono::hours(24);
    fs::last_write_time(pack, old_time);
    RecordingJournal journal(pack);
    session.Journal = &journal;
    WriteFile(temp / "edit/a.txt", each.a);
    WriteFile(temp / "edit/b.txt", each.b);
    WriteFile(temp / "edit/c.txt", each.c);

    Insert(pack, {temp / "edit/a.txt", temp / "edit/b.txt", temp / "edit/c.txt"});

    EXPECT_EQ(journal.areas, each.areas);
    EXPECT_EQ(journal.syncs, each.areas.empty() ? 0 : 1);  // once per pack, never per entry
    EXPECT_EQ(session.Outcome.Tally.put_back, each.put_back);
    EXPECT_EQ(session.Outcome.Tally.unchanged, each.unchanged);
    EXPECT_EQ(session.Outcome.Tally.left_out, 0);
    if (each.areas.empty()) {
      EXPECT_EQ(ReadFile(pack), pack_bytes);
      EXPECT_EQ(fs::last_write_time(pack), old_time);  // not even opened for a write that matters
    }
    // The session keeps a pointer to a journal that dies with this iteration.
    session.Journal = nullptr;
  }
}

// a grows by one byte and cannot fit, b names a directory: both are left out with a result line
// each, while c matches and counts as unchanged; with nothing to write, nothing is recorded.
TEST_F(PackInsertJournalTest, LeftOutEntriesAreNeitherRecordedNorCountedUnchanged) {
  const std::string pack = WritePack("data.wga", Pack());
  RecordingJournal journal(pack);
  session.Journal = &journal;
  WriteFile(temp / "edit/a.txt", "AAAAAA");  // greater by one
  fs::create_directories(temp / "edit/b.txt");
  WriteFile(temp / "edit/c.txt", "CCCC");

  Insert(pack, {temp / "edit/a.txt", temp / "edit/b.txt", temp / "edit/c.txt"});

  EXPECT_TRUE(journal.areas.empty());
  EXPECT_EQ(session.Outcome.Tally.left_out, 2);
  EXPECT_EQ(session.Outcome.Tally.unchanged, 1);
  EXPECT_EQ(session.Outcome.Tally.put_back, 0);
  EXPECT_EQ(status.results.size(), 2u);
  EXPECT_EQ(ReadFile(pack), Pack());
  session.Journal = nullptr;
}

}  // namespace
}  // namespace quorrin
