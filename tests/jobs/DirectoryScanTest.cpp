/*
 * Tests ScanDirectory, which appends to a list every path below a root whose name matches a mask
 * in any case of its letters. It lists the matches of each subdirectory, depth first, before the
 * directory's own. Directories whose names start with a dot are not entered, and a missing root
 * adds nothing. A root ending in a separator is joined as given, and a directory link leading back
 * up is not followed.
 */
#include "jobs/DirectoryScan.h"

#include <gtest/gtest.h>

#include "common/PathText.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

// skip.bin fails the mask and is left out, while z/d.TXT matches although its extension is in
// capitals.
TEST(DirectoryScan, SubdirectoriesFirstThenOwnMatches) {
  test::TempDir root;
  for (const char* file : {"a.txt", "sub/b.txt", "sub/deeper/c.txt", "sub/skip.bin", "z/d.TXT"})
    test::WriteFile(root / file, "x");
  StringList found;
  ScanDirectory(root.str(), "*.txt", found);
  const std::string r = root.str();
  EXPECT_EQ(found,
            (StringList{test::PathBelow(r, "sub/deeper/c.txt"), test::PathBelow(r, "sub/b.txt"),
                        test::PathBelow(r, "z/d.TXT"), test::PathBelow(r, "a.txt")}));
}

// A directory whose name starts with a dot is skipped whole, yet a file so named is matched;
// data.wga is entered first and only listed after the root's own file.
TEST(DirectoryScan, HiddenDirectoriesAreNotEnteredButHiddenMatchesAreListed) {
  test::TempDir root;
  test::WriteFile(root / ".hidden/in-hidden.wga", "x");
  test::WriteFile(root / ".dot.wga", "x");
  std::filesystem::create_directories(root / "data.wga/inner");
  test::WriteFile(root / "data.wga/inner/deep.wga", "x");
  StringList found;
  ScanDirectory(root.str(), "*.wga", found);
  const std::string r = root.str();
  // A directory whose own name matches is listed as an item too.
  EXPECT_EQ(found, (StringList{test::PathBelow(r, "data.wga/inner/deep.wga"),
                               test::PathBelow(r, ".dot.wga"), test::PathBelow(r, "data.wga")}));
}

TEST(DirectoryScan, MissingDirectoryFindsNothing) {
  test::TempDir root;
  // The list is appended to, never cleared, so the earlier entry survives a root that does not
  // exist.
  StringList found = {"kept"};
  ScanDirectory(root / "missing", "*.txt", found);
  EXPECT_EQ(found, StringList{"kept"});
}

TEST(DirectoryScan, RootEndingInSeparatorGivesDoubledSeparator) {
  test::TempDir root;
  test::WriteFile(root / "a.log", "x");
  StringList found;
  const std::string with_separator = root.str() + kPathSeparator;
  ScanDirectory(with_separator, "*.log", found);
  // The root is joined to the name with one more separator, and nothing is trimmed.
  EXPECT_EQ(found, StringList{with_separator + kPathSeparator + "a.log"});
}

TEST(DirectoryScan, LinkedDirectoryLoopIsNotFollowed) {
  QUORRIN_REQUIRE_SYMLINKS();
  test::TempDir root;
  test::WriteFile(root / "sub/a.txt", "x");
  std::filesystem::create_directory_symlink(root.path(), root.path() / "sub" / "loop");
  StringList found;
  // The link inside sub leads back to the root; a single result shows the scan neither loops nor
  // lists a.txt a second time through the link.
  ScanDirectory(root.str(), "*.txt", found);
  EXPECT_EQ(found, StringList{JoinPath(root.str(), "sub/a.txt")});
}

}  // namespace
}  // namespace quorrin
