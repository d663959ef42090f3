// What `run` says about its job list before and after the work: files of mixed kinds, a scan
// that finds nothing, the summary of an extraction, and --quiet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "common/StringList.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::RunCliArgs;
using test::TempDir;
using test::WriteFile;

// Drives `run` through test::RunCliArgs with fixtures in a fresh TempDir and checks its exit
// status, its standard error and output, and what lands on disk. Each test writes game files with
// WriteFile or test::BuildPack, runs one command line, and compares the printed texts either
// exactly or by substring. The quiet test runs twice: first an extraction, then a replay of the
// extraction's result.log after its dumps were edited. Mixed kinds end with status 2, an empty or
// absent scan folder with status 1, and an insertion that left a file out with status 3.
TEST(RunListCli, MixedKindsAreRefusedBeforeAnythingIsWritten) {
  // The first file's extension fixes the kind, and each later file of another kind is listed in
  // `refused`; for example {"a.wga", "b.wga", "c.rsc", "d.txt"} refuses c.rsc and d.txt but not
  // b.wga.
  struct Case {
    std::vector<std::string> files;  // the first sets the kind
    std::vector<std::string> refused;
  };
  const std::vector<Case> cases = {
      {{"a.wga", "b.txt"}, {"b.txt"}},
      {{"a.wga", "b.wga", "c.rsc", "d.txt"}, {"c.rsc", "d.txt"}},
      {{"x.log", "y.lst"}, {"y.lst"}},
      {{"s.txt", "r.RSC"}, {"r.RSC"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> args = {"run", "--target", dir / "OUT"};
    for (const std::string& file : c.files) {
      // Only .wga files get a real pack, with one entry e.bin; the others are written empty.
      WriteFile(dir / file, file.ends_with(".wga") ? test::BuildPack({{{{"e.bin", "E"}}}}) : "");
      args.push_back(dir / file);
    }
    const auto result = RunCliArgs(args);
    // c.files[1] labels the failing case; every case has at least two files, so the index holds.
    EXPECT_EQ(result.status, 2) << c.files[1];
    for (const std::string& file : c.files) {
      // A path must appear in standard error exactly when that file is refused, so the first file,
      // which set the kind, and any file of the same kind must go unnamed.
      const bool refused = std::find(c.refused.begin(), c.refused.end(), file) != c.refused.end();
      EXPECT_EQ(result.err.find(dir / file) != std::string::npos, refused) << file << result.err;
    }
    // No target folder at all shows that the refusal came before anything was written.
    EXPECT_FALSE(fs::exists(dir / "OUT")) << c.files[1];
    EXPECT_EQ(result.out, "");
  }
}

TEST(RunListCli, EmptyScanNamesTheFolderAndTheMask) {
  TempDir dir;
  WriteFile(dir / "game/readme.txt", "");
  // The folder holds only readme.txt, so the *.wga mask matches nothing; the message names both
  // the folder and the mask.
  const auto empty =
      RunCliArgs({"run", "--type", "wga", "--scan", dir / "game", "--target", dir / "OUT"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "No file matching *.wga below " + (dir / "game") + ".\n");
  EXPECT_FALSE(fs::exists(dir / "OUT"));

  // A scan folder that does not exist gets its own message, distinct from the one for a scan that
  // matched nothing.
  const auto missing =
      RunCliArgs({"run", "--type", "txt", "--scan", dir / "nowhere", "--target", dir / "OUT"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "No folder " + (dir / "nowhere") + " to scan.\n");
}

TEST(RunListCli, ExtractionEndsWithWhatItWroteAndWhere) {
  TempDir dir;
  WriteFile(dir / "game/a.txt", "#\"one\" #\"two\"\r\n");
  WriteFile(dir / "game/b.txt", "#\"three\"\r\n");
  WriteFile(dir / "game/c.txt", "no strings\r\n");
  const auto result = RunCliArgs(
      {"run", "--target", dir / "OUT", dir / "game/a.txt", dir / "game/b.txt", dir / "game/c.txt"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::uintmax_t bytes = 0;
  int files = 0;
  // Lines of result.log that do not start with "#" are paths of written files; summing the sizes
  // of those that exist gives the byte total the summary must print.
  for (const std::string& line : LoadStringList(dir / "OUT/result.log")) {
    // c.txt has no strings and so no dump, though the log lists its path.
    if (line.starts_with("#") || !fs::exists(line)) continue;
    bytes += fs::file_size(line);
    ++files;
  }
  // a.txt holds two strings and b.txt one, so each gets a dump; c.txt gets none, which makes 2
  // files.
  EXPECT_EQ(files, 2);
  EXPECT_GT(bytes, 0u);
  EXPECT_EQ(result.out, "Operation complete!\n2 files (" + std::to_string(bytes) +
                            " bytes) extracted into " + (dir / "OUT") + ", listed in " +
                            (dir / "OUT/result.log") + "\n");
}

TEST(RunListCli, QuietKeepsOnlyWhatWasLeftOutAndTheSummary) {
  TempDir dir;
  // Two entries of four bytes each, so the summary must read "2 files (8 bytes)".
  WriteFile(dir / "game/data.wga", test::BuildPack({{{{"a.bin", "AAAA"}, {"b.bin", "BBBB"}}}}));
  const auto extract = RunCliArgs(
      {"run", "--quiet", "--type", "wga", "--target", dir / "OUT", dir / "game/data.wga"});
  ASSERT_EQ(extract.status, 0) << extract.err;
  // Without --quiet the total of the pack's bytes stands before these.
  EXPECT_EQ(extract.out, "Operation complete!\n2 files (8 bytes) extracted into " + (dir / "OUT") +
                             ", listed in " + (dir / "OUT/result.log") + "\n");

  // a's dump shrinks from 4 to 2 bytes and b's grows from 4 to 12, so b is "greater by" and left
  // out while a goes back: 1 put back, 1 left out.
  WriteFile(dir / "OUT/data/BIN/0000_a.bin", "aa");
  WriteFile(dir / "OUT/data/BIN/0001_b.bin", "bbbbbbbbbbbb");
  const auto insert = RunCliArgs(
      {"run", "--quiet", "--type", "log", "--target", dir / "OUT", dir / "OUT/result.log"});
  // Status 3 marks a run that finished but left something out.
  EXPECT_EQ(insert.status, 3) << insert.err;
  const std::vector<std::string> lines = {
      "greater by", "Operation complete!\n1 file put back, 1 left out, 0 unchanged.\n"};
  for (const std::string& line : lines)
    EXPECT_NE(insert.out.find(line), std::string::npos) << line << " in " << insert.out;
  // --quiet drops the undo line; the three newlines are the left-out notice and the two summary
  // lines.
  EXPECT_EQ(insert.out.find("Undo record"), std::string::npos) << insert.out;
  EXPECT_EQ(std::count(insert.out.begin(), insert.out.end(), '\n'), 3) << insert.out;
}

}  // namespace
}  // namespace quorrin
