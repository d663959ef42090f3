/*
 * Checks ReplacementFile and ReplaceFileContents, which write new contents beside a file and then
 * swap them in. The old bytes stay readable until Commit, and the old permission bits carry over
 * to the new file. An object dropped without Commit leaves only the old file. A ChangeJournal
 * hears of the temporary file, then of the replacement, and is then asked to sync. Failures raise
 * Error naming the path and the reason, and each test counts directory entries to show no stray
 * file is left.
 */
#include "common/ReplacementFile.h"

#include <gtest/gtest.h>

#include "common/ChangeJournal.h"
#include "common/Errors.h"
#include "common/FileStream.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

namespace quorrin {
namespace {

// Counts every entry at the top level, files and folders alike, without descending.
int FilesIn(const std::filesystem::path& dir) {
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
  return files;
}

TEST(ReplacementFile, TakesThePlaceOfTheOldFileOnlyInCommit) {
  test::TempDir dir;
  const std::string path = dir / "file";
  test::WriteFile(path, "old");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  {
    ReplacementFile file(path);
    file.Write("new ");
    file.Write("text");
    // Even after Finish the path still reads "old"; the new text appears only once Commit has run.
    file.Finish();
    EXPECT_EQ(test::ReadFile(path), "old");
    file.Commit();
  }
  EXPECT_EQ(test::ReadFile(path), "new text");
#ifndef _WIN32  // Windows keeps no POSIX permissions
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::group_read);
#endif
  // A single entry shows the temporary file did not stay beside the target.
  EXPECT_EQ(FilesIn(dir.path()), 1);

  {
    ReplacementFile abandoned(path);
    abandoned.Write("never");
  }
  EXPECT_EQ(test::ReadFile(path), "new text");
  EXPECT_EQ(FilesIn(dir.path()), 1) << "the unfinished file is removed";
}

// The journal hears of the new file beside the old one (so that undo can remove it after a
// kill), and of the replacement before it happens, synced.
TEST(ReplacementFile, TellsItsJournalWhatItCreatesAndReplaces) {
  struct Journal : ChangeJournal {
    void BeforeReplace(const std::string& path) override { told.push_back("replace " + path); }
    void BeforeOverwrite(FileStream&, std::int64_t, std::int64_t) override {}
    void Sync() override { told.push_back("sync"); }
    void AfterCreatingTemporary(const std::string& path) override {
      // Records whether the temporary already exists when it is announced; the expected "beside"
      // means it is created before the journal hears of it.
      told.push_back(std::filesystem::exists(path) ? "beside" : "nothing there");
      EXPECT_EQ(std::filesystem::path(path).parent_path(),
                std::filesystem::path(file).parent_path());
    }
    std::vector<std::string> told;
    std::string file;
  } journal;
  test::TempDir dir;
  journal.file = dir / "file";
  test::WriteFile(journal.file, "old");
  ReplaceFileContents(journal.file, "new", &journal);
  // The order is checked as well as the content: the temporary first, then the replace with the
  // target's own path, then the sync, all from one call.
  EXPECT_EQ(journal.told, (std::vector<std::string>{"beside", "replace " + journal.file, "sync"}));
  EXPECT_EQ(test::ReadFile(journal.file), "new");
}

TEST(ReplacementFile, ADirectoryInTheWayIsRefusedBeforeWriting) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "taken");
  try {
    // The constructor itself throws for a directory, so no temporary is made and the later count
    // finds only the "taken" folder.
    ReplacementFile file(dir / "taken");
    FAIL() << "accepted a directory";
  } catch (const Error& e) {
    EXPECT_TRUE(test::IsFailureText(e.what(), "Cannot create file " + (dir / "taken"),
                                    std::errc::is_a_directory))
        << e.what();
  }
  EXPECT_EQ(FilesIn(dir.path()), 1);
}

// A disk that fills half-way: the error names the file being replaced, which stays as it was.
TEST(ReplacementFile, AWriteThatFailsHalfWayNamesTheFileAndLeavesIt) {
  test::TempDir dir;
  const std::string path = dir / "file";
  test::WriteFile(path, "old");
  std::string message;
  {
    // The 8192-byte cap makes the 20000-byte write fail partway; the cap ends with this scope,
    // before the checks below.
    test::FileSizeLimit limit(8192);
    QUORRIN_REQUIRE_FILE_SIZE_LIMIT(limit);
    try {
      ReplaceFileContents(path, std::string(20000, 'x'));
    } catch (const Error& e) {
      message = e.what();
    }
  }
  EXPECT_TRUE(
      test::IsFailureText(message, "Stream write error: " + path, std::errc::file_too_large))
      << message;
  // The unchanged "old" and a single entry show the partly written temporary was discarded.
  EXPECT_EQ(test::ReadFile(path), "old");
  EXPECT_EQ(FilesIn(dir.path()), 1);
}

}  // namespace
}  // namespace quorrin
