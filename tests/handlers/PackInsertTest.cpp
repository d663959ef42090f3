#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "common/Errors.h"
#include "handlers/FormatRegistry.h"
#include "handlers/PackTestFixture.h"

namespace quorrin {
namespace {

using test::BuildPack;
using test::ReadFile;
using test::U32;
using test::U32At;
using test::WriteFile;

class PackInsertTest : public test::PackTest {
 protected:
  // Replays body lines into pack as the insertion run would: header lines before them, the
  // run's stream open on the pack.
  int Insert(const std::string& pack, const StringList& body) {
    session.InsertLog = {"WGA", pack};
    session.InsertLog.insert(session.InsertLog.end(), body.begin(), body.end());
    session.InsertTarget = pack;
    session.TargetStream = FileStream(pack, FileStream::Mode::ReadWrite);
    const int next = InsertPack(session, Out("data.wga"), 2);
    EXPECT_FALSE(session.TargetStream.IsOpen());
    return next;
  }

  std::string Edited(const std::string& name, const std::string& bytes) {
    const std::string path = temp / ("edit/" + name);
    WriteFile(path, bytes);
    return path;
  }
};

// The example directory: a.tga with 100 bytes of data at 54, b.wave without data.
std::string ExamplePack() {
  std::string bytes = U32(54) + "TAG!" + U32(3) + "xyz" + U32(2);
  bytes += U32(5) + "a.tga" + U32(54) + U32(100);
  bytes += U32(6) + "b.wave" + U32(0) + U32(0);
  return bytes + std::string(100, 'A') + "tail";
}

TEST_F(PackInsertTest, PutsFilesBackThatFit) {
  struct Case {
    const char* what;
    std::optional<std::size_t> edited_size;  // nullopt: no such file
    std::string area;                        // the 100 bytes at 54 afterwards
    std::uint32_t data_size;
    std::vector<std::string> results;
  };
  const std::string line = temp / "edit/0000_title.tga";
  const Case cases[] = {
      {"larger", 112, std::string(100, 'A'), 100, {line + " greater by 12 bytes."}},
      {"larger by one", 101, std::string(100, 'A'), 100, {line + " greater by 1 bytes."}},
      {"same size", 100, std::string(100, 'e'), 100, {}},
      {"smaller", 90, std::string(90, 'e') + std::string(10, 'p'), 90, {}},
      {"empty", 0, std::string(100, 'p'), 0, {}},
      {"missing", std::nullopt, std::string(100, 'A'), 100, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    status.results.clear();
    session.Outcome.Tally = {};
    std::filesystem::remove(line);
    const std::string pack = WritePack("data.wga", ExamplePack());
    if (c.edited_size) WriteFile(line, std::string(*c.edited_size, 'e'));

    EXPECT_EQ(Insert(pack, {line, "NULL"}), 4);

    const std::string after = ReadFile(pack);
    const std::string before = ExamplePack();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 32), before.substr(0, 32));  // up to DataSize of a.tga
    EXPECT_EQ(U32At(after, 28), 54u);
    EXPECT_EQ(U32At(after, 32), c.data_size);
    EXPECT_EQ(after.substr(36, 18), before.substr(36, 18));
    EXPECT_EQ(after.substr(54, 100), c.area);
    EXPECT_EQ(after.substr(154), "tail");
    EXPECT_EQ(status.results, c.results);
    // Every result line counts as left out; a file written back counts as put back.
    EXPECT_EQ(session.Outcome.Tally.left_out, std::ssize(c.results));
    EXPECT_EQ(session.Outcome.Tally.put_back, c.edited_size && c.results.empty() ? 1 : 0);
  }
}

// Two entries may share one data area. Each edited file goes in, in directory order, as if
// written one after the other: the second entry's file, though equal to what the area held
// before, is written after the first one changed it.
TEST_F(PackInsertTest, EntriesSharingAnAreaGoInOneAfterTheOther) {
  std::string bytes = U32(53) + "TAG!" + U32(3) + "xyz" + U32(2);
  bytes += U32(5) + "a.tga" + U32(53) + U32(4);
  bytes += U32(5) + "b.tga" + U32(53) + U32(4);
  bytes += "AAAA";
  const std::string pack = WritePack("data.wga", bytes);
  session.Outcome.Tally = {};
  Insert(pack, {Edited("a.tga", "BBBB"), Edited("b.tga", "AAAA")});
  EXPECT_EQ(ReadFile(pack), bytes);
  EXPECT_EQ(session.Outcome.Tally.put_back, 2);
}

// Writes go into the pack in the order of their areas, but a later entry whose area starts
// before an earlier one's and covers it must still be written last.
TEST_F(PackInsertTest, AnOverlappingAreaThatStartsEarlierIsStillWrittenLast) {
  std::string bytes = U32(53) + "TAG!" + U32(3) + "xyz" + U32(2);
  bytes += U32(5) + "a.tga" + U32(55) + U32(4);
  bytes += U32(5) + "b.tga" + U32(53) + U32(6);
  bytes += "ZZAAAA";
  const std::string pack = WritePack("data.wga", bytes);
  Insert(pack, {Edited("a.tga", "BBBB"), Edited("b.tga", "CCCCCC")});
  EXPECT_EQ(ReadFile(pack), bytes.substr(0, 53) + "CCCCCC");
}

TEST_F(PackInsertTest, ShrunkEntryAcceptsOnlyItsNewSizeAndEmptyOneExtractsAsNull) {
  const std::string pack = WritePack("data.wga", ExamplePack());
  const std::string line = Edited("a.tga", std::string(90, 'e'));
  Insert(pack, {line, "NULL"});
  WriteFile(line, std::string(95, 'f'));
  Insert(pack, {line, "NULL"});
  EXPECT_EQ(status.results, StringList{line + " greater by 5 bytes."});

  WriteFile(line, "");
  Insert(pack, {line, "NULL"});
  ExtractPack(session, pack);
  EXPECT_EQ(session.Outcome.ResultLog, (StringList{"NULL", "NULL"}));
}

TEST_F(PackInsertTest, PairsEntriesAndLinesByPositionOnly) {
  const std::string pack =
      WritePack("data.wga", BuildPack({{{{"a.tga", "aaaa"}, {"b.tga", "bbbb"}}}}));
  const std::string for_a = Edited("0000_a.tga", "AAAA");
  const std::string for_b = Edited("0001_b.tga", "BBBB");
  Insert(pack, {for_b, for_a});
  const std::string after = ReadFile(pack);
  EXPECT_EQ(after.substr(after.size() - 8), "BBBBAAAA");
}

// Small edited files are read once and written from memory, large ones are streamed from the
// file again: both kinds, edited and unchanged, side by side in one pack.
TEST_F(PackInsertTest, SmallAndLargeFilesGoInAlike) {
  const std::int64_t large = (std::int64_t{1} << 20) + 7;
  const std::string big_old(static_cast<std::size_t>(large), 'o');
  const std::string pack = WritePack(
      "data.wga",
      BuildPack(
          {{{{"a.bin", "aaaa"}, {"b.bin", big_old}, {"c.bin", "cccc"}, {"d.bin", big_old}}}}));
  std::string big_new = big_old;
  big_new[big_new.size() / 2] = 'N';
  const std::string a = Edited("a.bin", "AAAA");
  const std::string b = Edited("b.bin", big_new);
  const std::string c = Edited("c.bin", "cccc");
  const std::string d = Edited("d.bin", big_old);
  session.Outcome.Tally = {};
  Insert(pack, {a, b, c, d});
  EXPECT_EQ(session.Outcome.Tally.put_back, 2);
  EXPECT_EQ(session.Outcome.Tally.unchanged, 2);
  const std::string after = ReadFile(pack);
  EXPECT_EQ(after.substr(after.size() - big_old.size() * 2 - 8),
            "AAAA" + big_new + "cccc" + big_old);
}

TEST_F(PackInsertTest, EmptyGroupsConsumeNoLines) {
  const std::string pack =
      WritePack("data.wga", BuildPack({{}, {{{"a.tga", "aa"}}}, {}, {}, {{{"b.tga", "bb"}}}}));
  const std::string line = Edited("b.tga", "BB");
  EXPECT_EQ(Insert(pack, {"NULL", line, "#Format: WGA"}), 4);
  const std::string after = ReadFile(pack);
  EXPECT_EQ(after.substr(after.size() - 4), "aaBB");
}

TEST_F(PackInsertTest, RunningTheSameLogTwiceChangesNothingMore) {
  const std::string pack = WritePack("data.wga", ExamplePack());
  const std::string line = Edited("a.tga", std::string(60, 'e'));
  Insert(pack, {line, "NULL"});
  const std::string once = ReadFile(pack);
  Insert(pack, {line, "NULL"});
  EXPECT_EQ(ReadFile(pack), once);
}

TEST_F(PackInsertTest, LeavesEntriesUnchangedForLinesThatNameNoFile) {
  const std::string pack = WritePack("data.wga", ExamplePack());
  // A file called NULL in the current directory does not stand in for an entry without data.
  std::filesystem::current_path(temp.path());
  WriteFile(temp / "NULL", "x");
  const std::string folder = temp / "edit/folder";
  std::filesystem::create_directories(folder);
  for (const std::string& line : {std::string("NULL"), std::string(), folder}) {
    SCOPED_TRACE(line);
    Insert(pack, {line, "NULL"});
    EXPECT_EQ(ReadFile(pack), ExamplePack());
  }
  EXPECT_EQ(status.results, StringList{folder + " is a directory, not a file; entry left "
                                                "unchanged."});
}

TEST_F(PackInsertTest, LinesNamingNoRegularFileLeaveTheEntryUnchanged) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no FIFOs among files and no /dev/null";
#else
  // A device reads as an empty file and would pad the whole area away; opening a FIFO for
  // reading would wait for a writer for ever.
  const std::string fifo = temp / "edit/pipe";
  std::filesystem::create_directories(temp / "edit");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& line : {std::string("/dev/null"), fifo}) {
    SCOPED_TRACE(line);
    status.results.clear();
    const std::string pack = WritePack("data.wga", ExamplePack());
    EXPECT_EQ(Insert(pack, {line, "NULL"}), 4);
    EXPECT_EQ(ReadFile(pack), ExamplePack());
    EXPECT_EQ(status.results, StringList{line + " is not a regular file; entry left unchanged."});
  }
#endif
}

TEST_F(PackInsertTest, LinesThatCannotNameAFileLeaveTheEntryUnchangedSilently) {
  const std::string loop = temp / "edit/loop";
  std::filesystem::create_directories(temp / "edit");
#ifdef _WIN32
  // No link loop there (mingw makes no symbolic links): a name too long for the file system.
  const std::string lines[] = {temp / ("edit/" + std::string(300, 'n'))};
#else
  std::filesystem::create_symlink("loop", loop);
  const std::string lines[] = {temp / ("edit/" + std::string(300, 'n')), loop, loop + "/a.tga"};
#endif
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const std::string pack = WritePack("data.wga", ExamplePack());
    EXPECT_EQ(Insert(pack, {line, "NULL"}), 4);
    EXPECT_EQ(ReadFile(pack), ExamplePack());
  }
  EXPECT_TRUE(status.results.empty());
}

TEST_F(PackInsertTest, CaptionAndProgressOnlyWhenThePercentChanges) {
  std::vector<int> shown;
  status.progress = 55;
  status.progress_hook = [&] { shown.push_back(status.progress); };
  // Three groups of one entry each: 4 + 3 x (15 + 17) = 100 directory bytes.
  const std::string pack = WritePack(
      "other.wga", BuildPack({{{{"a.tga", "1"}}}, {{{"b.tga", "2"}}}, {{{"c.tga", "3"}}}}));
  EXPECT_EQ(Insert(pack, {"NULL", "NULL", "NULL"}), 5);
  EXPECT_EQ(shown, (std::vector<int>{0, 36, 68, 100}));
  EXPECT_EQ(status.messages.back(), "Processing data.wga...");
}

TEST_F(PackInsertTest, NeverWritesIntoAnAreaOverlappingTheDirectory) {
  // The entry's data area starts inside the directory.
  std::string bytes = U32(33) + "TAG!" + U32(0) + U32(1) + U32(5) + "a.tga" + U32(20) + U32(20);
  bytes += std::string(7, 'd');
  const std::string pack = WritePack("data.wga", bytes);
  const std::string line = Edited("a.tga", "tiny");
  Insert(pack, {line});
  EXPECT_EQ(ReadFile(pack), bytes);
  ASSERT_EQ(status.results.size(), 1u);
  EXPECT_EQ(status.results[0].rfind(line + " not inserted", 0), 0u);
}

TEST_F(PackInsertTest, TooFewLogLinesFailBeforeThePackIsTouched) {
  const std::string pack =
      WritePack("data.wga", BuildPack({{{{"a.tga", "aa"}, {"b.tga", "bb"}, {"c.tga", "cc"}}}}));
  const std::string before = ReadFile(pack);
  const std::string line = Edited("a.tga", "AA");
  try {
    Insert(pack, {line, line});
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), ListIndexOutOfBounds(4));
  }
  EXPECT_EQ(ReadFile(pack), before);
}

TEST_F(PackInsertTest, EditedFileThatCannotBeOpenedEndsTheCall) {
  const std::string pack = WritePack("data.wga", ExamplePack());
  const std::string line = Edited("a.tga", "e");
  std::filesystem::permissions(line, std::filesystem::perms::none);
  if (FILE* probe = std::fopen(line.c_str(), "rb")) {
    std::fclose(probe);
    GTEST_SKIP() << "running with rights that read any file";
  }
  EXPECT_THROW(Insert(pack, {line, "NULL"}), Error);
}

TEST_F(PackInsertTest, WorksNearTheFourGibibyteEnd) {
  // A sparse pack whose only entry lies just below 4 GiB: positions must not wrap at 2 GiB.
  const std::uint32_t at = 0xFFFFFF00u;
  const std::string directory =
      U32(33) + "TAG!" + U32(0) + U32(1) + U32(5) + "a.bin" + U32(at) + U32(16);
  const std::string pack = WritePack("big.wga", directory);
  {
    FileStream stream(pack, FileStream::Mode::ReadWrite);
    stream.Seek(at);
    stream.Write(std::string(16, 'o'));
  }
  ExtractPack(session, pack);
  const std::string line = Out("big/BIN/0000_a.bin");
  EXPECT_EQ(ReadFile(line), std::string(16, 'o'));
  EXPECT_EQ(session.Outcome.TotalExtracted, 16);

  WriteFile(line, "new data");
  Insert(pack, {line});
  FileStream stream(pack, FileStream::Mode::Read);
  std::string tail(16, '\0');
  stream.Seek(at);
  stream.ReadExact(tail.data(), tail.size());
  EXPECT_EQ(tail, "new datapppppppp");
  std::string head(33, '\0');
  stream.Seek(0);
  stream.ReadExact(head.data(), head.size());
  EXPECT_EQ(U32At(head, 29), 8u);
}

}  // namespace
}  // namespace quorrin
