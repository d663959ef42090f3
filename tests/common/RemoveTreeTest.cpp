/*
 * Checks RemoveTree against a fresh temporary folder in each case. Each test builds a tree with
 * MakeFile and CreateDirectoriesOf, removes it, then lists the parent with NamesIn to see what is
 * left. The cases cover a missing path, a lone file, empty and nested folders, paths past 260
 * characters, a read-only file, and a directory link whose target must survive. A folder without
 * write permission makes RemoveTree return false and keep what it could not delete.
 */
#include "common/RemoveTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/DirectoryListing.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "support/TestFiles.h"

namespace quorrin {
namespace {

// Through the UTF-16 calls, which reach past 260 characters on Windows.
void MakeFile(const std::string& path) {
  CreateDirectoriesOf(path);
  std::FILE* file = OpenFile(path, "wb");
  // ASSERT in a void helper only returns from MakeFile, so the calling test goes on after the
  // failure is recorded.
  ASSERT_NE(file, nullptr) << path;
  std::fputs("x", file);
  std::fclose(file);
}

std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : ListDirectory(dir)) names.push_back(entry.name);
  return names;
}

TEST(RemoveTree, RemovesWhatIsThereAndAcceptsWhatIsNot) {
  // Three 100-character folders put every file below them past 300 characters, well over the 260
  // limit.
  const std::string deep =
      std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(100, 'f');
  const struct Case {
    const char* what;
    std::vector<std::string> files;  // below the removed path, "/" between folders
    bool directory;
  } cases[] = {
      {"nothing there", {}, false},
      {"one file", {""}, false},
      {"empty folder", {}, true},
      {"nested folders", {"a", "b/c", "b/d/e", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0/f"}, true},
      {"past 260 characters", {"top", deep + "/kept.bin", deep + "/g/h"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir temp;
    const std::string base = Utf8Path(temp.path());
    const std::string path = JoinPath(base, "tree");
    // Creating the parents of an "x" entry makes the tree folder itself, with no "x" inside it.
    if (c.directory) CreateDirectoriesOf(JoinPath(path, "x"));
    // An empty entry names the removed path itself, so the "one file" case puts a plain file where
    // the tree would be.
    for (const std::string& file : c.files)
      MakeFile(file.empty() ? path : JoinPath(path, test::PlatformPath(file)));

    // The "nothing there" case expects true as well: a path that is absent counts as removed.
    EXPECT_TRUE(RemoveTree(path));
    EXPECT_TRUE(NamesIn(base).empty());
  }
}

TEST(RemoveTree, RemovesReadOnlyFiles) {
  test::TempDir temp;
  const std::string base = Utf8Path(temp.path());
  const std::string path = JoinPath(base, "tree");
  const std::string file = JoinPath(path, "locked");
  MakeFile(file);
  // Leaving only owner_read takes write permission away from the file, yet RemoveTree is expected
  // to delete it.
  std::filesystem::permissions(NativePath(file), std::filesystem::perms::owner_read);
  EXPECT_TRUE(RemoveTree(path));
  EXPECT_TRUE(NamesIn(base).empty());
}

TEST(RemoveTree, RemovesLinksWithoutFollowingThem) {
  QUORRIN_REQUIRE_SYMLINKS();
  test::TempDir temp;
  const std::string base = Utf8Path(temp.path());
  MakeFile(JoinPath(JoinPath(base, "elsewhere"), "keep"));
  const std::string path = JoinPath(base, "tree");
  CreateDirectoriesOf(JoinPath(path, "x"));
  std::filesystem::create_directory_symlink(NativePath(JoinPath(base, "elsewhere")),
                                            NativePath(JoinPath(path, "link")));
  EXPECT_TRUE(RemoveTree(path));
  // Only "elsewhere" is left beside the tree, and "keep" is still inside it, so the link itself
  // was removed without descending into its target.
  EXPECT_EQ(NamesIn(base), std::vector<std::string>{"elsewhere"});
  EXPECT_EQ(NamesIn(JoinPath(base, "elsewhere")), std::vector<std::string>{"keep"});
}

TEST(RemoveTree, ReportsWhatItCouldNotRemove) {
#ifdef _WIN32
  GTEST_SKIP() << "a folder's permissions do not keep its entries on Windows";
#else
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold the superuser back";
  test::TempDir temp;
  const std::string path = JoinPath(Utf8Path(temp.path()), "tree");
  MakeFile(JoinPath(JoinPath(path, "shut"), "file"));
  // Mode 0500 lets the folder be listed and entered but not changed, so its file cannot be
  // unlinked and "shut" itself cannot go.
  ASSERT_EQ(chmod(JoinPath(path, "shut").c_str(), 0500), 0);
  EXPECT_FALSE(RemoveTree(path));
  EXPECT_EQ(NamesIn(path), std::vector<std::string>{"shut"});
  // Write permission is given back so the temporary folder can be cleared afterwards.
  chmod(JoinPath(path, "shut").c_str(), 0700);
#endif
}

}  // namespace
}  // namespace quorrin
