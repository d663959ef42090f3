/*
 * Runs ExtractPack on well-formed packs and checks the result log, output files, counters,
 * progress and errors. Each entry with data goes under the output directory, then the pack's name
 * before its first dot (empty when it has none), then its upper-cased extension. The file is named
 * with a four-digit hexadecimal number and the entry's file name. An entry without data logs NULL
 * and takes no number. Folder failures are injected with ArmFault on a chosen folder creation.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Errors.h"
#include "common/FaultPlan.h"
#include "handlers/FormatRegistry.h"
#include "handlers/PackTestFixture.h"

namespace quorrin {
namespace {

using test::BuildPack;
using test::ReadFile;
using test::U32;

using PackExtractTest = test::PackTest;

std::string Repeat(char c, std::size_t n) {
  return std::string(n, c);
}

TEST_F(PackExtractTest, ExtractsTheFiftyFourByteExampleDirectory) {
  const std::string data = Repeat('A', 100);
  // A header of 4 + 4 + 4 + 3 + 4 = 19 bytes and records of 17 and 18 make 54, so a's 100 bytes
  // start right after the directory; b's size 0 makes its line NULL.
  std::string bytes = U32(54) + "TAG!" + U32(3) + "xyz" + U32(2);
  bytes += U32(5) + "a.tga" + U32(54) + U32(100);
  bytes += U32(6) + "b.wave" + U32(0) + U32(0);
  ASSERT_EQ(bytes.size(), 54u);
  const std::string pack = WritePack("data.wga", bytes + data);

  ExtractPack(session, pack);

  const std::string a = Out("data/TGA/0000_a.tga");
  EXPECT_EQ(session.Outcome.ResultLog, (StringList{a, "NULL"}));
  EXPECT_EQ(ReadFile(a), data);
  EXPECT_EQ(OutputFiles(), std::vector<std::string>{a});
  // Counts bytes written, here a's 100.
  EXPECT_EQ(session.Outcome.TotalExtracted, 100);
  EXPECT_EQ(status.messages.front(), "Processing data.wga...");
  EXPECT_TRUE(status.results.empty());
}

TEST_F(PackExtractTest, LogLinesFollowTheDirectory) {
  struct Case {
    const char* what;
    std::vector<test::TestGroup> groups;
    std::vector<std::string> lines;  // below the output directory, or NULL
  };
  const std::vector<Case> cases = {
      {"no groups", {}, {}},
      {"only empty groups", {{}, {}, {}}, {}},
      {"empty groups around entries",
       {{}, {}, {{{"a.tga", "1"}}}, {}, {{{"b.txt", "22"}}}},
       {"data/TGA/0000_a.tga", "data/TXT/0001_b.txt"}},
      {"an entry without data does not count",
       {{{{"x.tga", "x"}, {"e.txt", ""}, {"y.txt", "y"}}}},
       {"data/TGA/0000_x.tga", "NULL", "data/TXT/0001_y.txt"}},
      {"only entries without data", {{{{"a", ""}, {"b", ""}}}}, {"NULL", "NULL"}},
      {"the same name twice",
       {{{{"a.tga", "1"}, {"a.tga", "2"}}}},
       {"data/TGA/0000_a.tga", "data/TGA/0001_a.tga"}},
      {"directory parts are dropped",
       {{{{"gfx\\title.tga", "t"}, {"a/b:Logo.Tga", "l"}}}},
       {"data/TGA/0000_title.tga", "data/TGA/0001_Logo.Tga"}},
      // A name with a trailing dot ("end.") is mapped on Windows: PackNameRuleTest.
      {"no extension",
       {{{{"readme", "r"}, {"end", "e"}}}},
       {"data//0000_readme", "data//0001_end"}},
      {"a name ends at a zero byte",
       {{{{std::string("n.bin\0junk", 10), "z"}}}},
       {"data/BIN/0000_n.bin"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The target is emptied for each case, so the file checks below cannot see an earlier case's
    // outputs.
    std::filesystem::remove_all(session.Inputs.TargetDir);
    session.Outcome.ResultLog.clear();
    const std::string pack = WritePack("data.wga", BuildPack(c.groups));
    ExtractPack(session, pack);
    StringList expected;
    for (const auto& line : c.lines) expected.push_back(line == "NULL" ? line : Out(line));
    EXPECT_EQ(session.Outcome.ResultLog, expected);
    for (const auto& line : expected) {
      if (line != "NULL") {
        EXPECT_TRUE(std::filesystem::is_regular_file(line)) << line;
      }
    }
  }
}

TEST_F(PackExtractTest, NumbersFilesInUpperCaseHexadecimal) {
  test::TestGroup group;
  for (int i = 0; i < 27; ++i) group.entries.push_back({"f.dat", "x"});
  // The entry without data at index 10 takes no number. Index 11 is therefore number 10, 000A, and
  // the last, index 27, is 26 = 001A.
  group.entries.insert(group.entries.begin() + 10, {"empty.dat", ""});
  ExtractPack(session, WritePack("data.wga", BuildPack({group})));
  ASSERT_EQ(session.Outcome.ResultLog.size(), 28u);
  EXPECT_EQ(session.Outcome.ResultLog[9], Out("data/DAT/0009_f.dat"));
  EXPECT_EQ(session.Outcome.ResultLog[10], "NULL");
  EXPECT_EQ(session.Outcome.ResultLog[11], Out("data/DAT/000A_f.dat"));
  EXPECT_EQ(session.Outcome.ResultLog.back(), Out("data/DAT/001A_f.dat"));
}

TEST_F(PackExtractTest, DirectorySizeOfFourOrLessHoldsNoEntries) {
  // A directory size of at most 4 leaves no room after the size field itself. The valid-looking
  // group after it is never read, and no error is raised.
  for (std::uint32_t size : {0u, 1u, 3u, 4u}) {
    SCOPED_TRACE(size);
    session.Outcome.ResultLog.clear();
    const std::string bytes = U32(size) + "TAG!" + U32(0) + U32(1) + U32(5) + "a.tga";
    const std::string pack = WritePack("data.wga", bytes);
    ExtractPack(session, pack);
    EXPECT_TRUE(session.Outcome.ResultLog.empty());
    EXPECT_TRUE(OutputFiles().empty());
    EXPECT_EQ(ReadFile(pack), bytes);
  }
}

TEST_F(PackExtractTest, WritesEachEntrysBytes) {
  const std::string pack =
      WritePack("data.wga", BuildPack({{{{"a.tga", "first"}, {"b.tga", "second"}}}}));
  ExtractPack(session, pack);
  EXPECT_EQ(ReadFile(Out("data/TGA/0000_a.tga")), "first");
  EXPECT_EQ(ReadFile(Out("data/TGA/0001_b.tga")), "second");
  // TotalExtracted adds both entries: 5 + 6 = 11.
  EXPECT_EQ(session.Outcome.TotalExtracted, 11);
}

TEST_F(PackExtractTest, DataAreasInAnyOrderOfAnySize) {
  // Entry a's 1.5 MiB lie behind b's data, and c shares a piece of a's area.
  std::string big;
  for (std::size_t i = 0; big.size() < 1536 * 1024; ++i) big += std::to_string(i) + ",";
  // A size field of 4, one group header of 12 (tag, info length 0, count) and three records of 12
  // + 5 bytes make 67.
  const std::uint32_t directory_size = 4 + 12 + 3 * (12 + 5);
  std::string bytes = U32(directory_size) + "TAG!" + U32(0) + U32(3);
  const std::uint32_t b_at = directory_size;
  // b's two bytes come first at 67 and a's at 69, so data order differs from record order; c reads
  // 10 bytes from inside a's area.
  const std::uint32_t a_at = b_at + 2;
  bytes += U32(5) + "a.bin" + U32(a_at) + U32(static_cast<std::uint32_t>(big.size()));
  bytes += U32(5) + "b.bin" + U32(b_at) + U32(2);
  bytes += U32(5) + "c.bin" + U32(a_at + 1000) + U32(10);
  bytes += "bb" + big;
  ASSERT_EQ(bytes.size(), a_at + big.size());
  const std::string pack = WritePack("data.wga", bytes);

  ExtractPack(session, pack);

  EXPECT_EQ(ReadFile(Out("data/BIN/0000_a.bin")), big);
  EXPECT_EQ(ReadFile(Out("data/BIN/0001_b.bin")), "bb");
  EXPECT_EQ(ReadFile(Out("data/BIN/0002_c.bin")), big.substr(1000, 10));
}

TEST_F(PackExtractTest, PackNameWithoutDotPutsExtensionFoldersIntoTheOutputDirectory) {
  const std::string pack = WritePack("DATA", BuildPack({{{{"a.tga", "1"}}}}));
  ExtractPack(session, pack);
  // Without a dot the base name is empty. The log line keeps the separator before TGA, and the
  // folder lies straight under the output directory.
  EXPECT_EQ(session.Outcome.ResultLog, StringList{Out("/TGA/0000_a.tga")});
  EXPECT_EQ(ReadFile(Out("TGA/0000_a.tga")), "1");
}

TEST_F(PackExtractTest, PacksWithTheSameBaseShareTheirFolders) {
  const std::string old_pack = WritePack("data.old.wga", BuildPack({{{{"a.tga", "old"}}}}));
  const std::string pack = WritePack("data.wga", BuildPack({{{{"a.tga", "new"}}}}));
  // Both names have the base data, so the second extraction writes over the first one's file and
  // both log lines name it.
  ExtractPack(session, old_pack);
  ExtractPack(session, pack);
  const std::string a = Out("data/TGA/0000_a.tga");
  EXPECT_EQ(session.Outcome.ResultLog, (StringList{a, a}));
  EXPECT_EQ(ReadFile(a), "new");
}

TEST_F(PackExtractTest, ExtractingTwiceGivesTheSameFiles) {
  const std::string pack = WritePack("data.wga", BuildPack({{{{"a.tga", "bytes"}}}}));
  ExtractPack(session, pack);
  ExtractPack(session, pack);
  EXPECT_EQ(ReadFile(Out("data/TGA/0000_a.tga")), "bytes");
  // The second run overwrites the file rather than adding another.
  EXPECT_EQ(OutputFiles().size(), 1u);
}

TEST_F(PackExtractTest, MirrorsAScannedTree) {
  session.Inputs.ListFromScan = true;
  session.Inputs.ScanRoot = temp / "game";
  // With ListFromScan, the folders between ScanRoot and the pack, sub/deeper, are repeated under
  // the output directory.
  const std::string pack = WritePack("sub/deeper/data.wga", BuildPack({{{{"a.tga", "1"}}}}));
  ExtractPack(session, pack);
  EXPECT_EQ(session.Outcome.ResultLog, StringList{Out("sub/deeper/data/TGA/0000_a.tga")});
}

TEST_F(PackExtractTest, ReportsProgressOnlyWhenThePercentChanges) {
  std::vector<int> shown;
  status.progress = 55;
  // Starting at 55 makes the first value, 0, a change, so it is reported.
  status.progress_hook = [&] { shown.push_back(status.progress); };
  // Three groups of one entry each: the position passes 1/3, 2/3 and the end.
  const std::string pack = WritePack(
      "data.wga", BuildPack({{{{"a.tga", "1"}}}, {{{"b.tga", "2"}}}, {{{"c.tga", "3"}}}}));
  // After each group the position is 36, 68 and 100 of the 100 directory bytes, so the percents
  // equal the byte positions.
  ExtractPack(session, pack);
  // 4 + 3 x (15 + 17) = 100 directory bytes.
  EXPECT_EQ(shown, (std::vector<int>{0, 36, 68, 100}));

  shown.clear();
  const std::string only_empty = WritePack("empty.wga", BuildPack({{}, {}}));
  ExtractPack(session, only_empty);
  // Without entries, only the start and the end are reported.
  EXPECT_EQ(shown, (std::vector<int>{0, 100}));
}

TEST_F(PackExtractTest, OutputThatCannotBeCreatedEndsTheExtraction) {
  // A plain file named data stands where the pack's folder goes, so making data/TGA below it fails
  // with not_a_directory.
  test::WriteFile(Out("data"), "a file where the pack's folder should go");
  const std::string pack = WritePack("data.wga", BuildPack({{{{"a.tga", "1"}}}}));
  try {
    ExtractPack(session, pack);
    FAIL() << "no error";
  } catch (const Error& e) {
    // The folder that could not be made, with the system's reason, not the file after it.
    EXPECT_TRUE(test::IsFailureText(e.what(), "Cannot create folder " + Out("data/TGA"),
                                    std::errc::not_a_directory))
        << e.what();
  }
  // The entry whose folder failed gets no log line.
  EXPECT_TRUE(session.Outcome.ResultLog.empty());
}

TEST_F(PackExtractTest, AFolderThatCannotBeMadeIsTheReasonGiven) {
  struct Case {
    const char* what;
    int threads;
    int failing_folder;       // the nth folder made: data, data/TGA, data/TXT
    std::string folder;       // below the output directory
    bool first_file_written;  // a.tga, in data/TGA
  };
  const std::vector<Case> cases = {
      {"the pack's folder", 1, 1, "data", false},
      {"the first file's folder", 1, 2, "data/TGA", false},
      {"the second file's folder", 1, 3, "data/TXT", true},
      {"the first file's folder, on threads", 2, 2, "data/TGA", false},
      {"the second file's folder, on threads", 2, 3, "data/TXT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Out("data"));
    // Outcome is reset for each case, so the log compared below holds only this run's lines.
    session.Outcome = {};
    session.Inputs.PackThreads = c.threads;
    const std::string pack = WritePack("data.wga", BuildPack({{{{"a.tga", "1"}, {"b.txt", "2"}}}}));
    // Makes the chosen folder creation fail as on a read-only file system; the message must name
    // exactly that folder.
    ArmFault(FaultStep::MakeFolder, c.failing_folder, std::errc::read_only_file_system);
    try {
      ExtractPack(session, pack);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), "Cannot create folder " + Out(c.folder) + ": " +
                              std::make_error_code(std::errc::read_only_file_system).message() +
                              ".");
    }
    EXPECT_TRUE(DisarmFault());
    // a.tga has already been written only when data/TXT, the third folder, fails. Its file and log
    // line then stay, with one thread or two.
    const std::vector<std::string> written =
        c.first_file_written ? std::vector<std::string>{Out("data/TGA/0000_a.tga")}
                             : std::vector<std::string>{};
    EXPECT_EQ(session.Outcome.ResultLog, written);
    EXPECT_EQ(OutputFiles(), written);
  }
}

TEST_F(PackExtractTest, MissingPackCannotBeOpened) {
  const std::string pack = temp / "game/none.wga";
  try {
    ExtractPack(session, pack);
    FAIL() << "no error";
  } catch (const Error& e) {
    // The message is CannotOpenFile's text for the path, together with the system's reason for a
    // missing file.
    EXPECT_TRUE(
        test::IsFailureText(e.what(), CannotOpenFile(pack), std::errc::no_such_file_or_directory))
        << e.what();
  }
}

}  // namespace
}  // namespace quorrin
