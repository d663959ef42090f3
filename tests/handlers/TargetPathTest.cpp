/*
 * Tests how MakeTargetPath and BuildTargetPath derive an output path under the session's TargetDir
 * from a source file and an optional relative name, and that MakeTargetPath also creates the
 * parent folders. With ListFromScan set, the source's folders below ScanRoot are mirrored under
 * the target. Without it, only the relative name is kept, or the source's file name when that name
 * is empty. A folder that cannot be created ends the call with an Error naming it.
 */
#include "handlers/TargetPath.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/Errors.h"
#include "common/PathText.h"
#include "session/JobSession.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

class TargetPathTest : public ::testing::Test {
 protected:
  // Joins with JoinPath, so expected paths use the same separator the code under test produces.
  std::string Sep(const std::string& a, const std::string& b) { return JoinPath(a, b); }

  TempDir temp;
  test::FakeStatus status;
  // The session holds a reference to status, and members are built in declaration order, so status
  // must stay declared above session.
  JobSession session{status};
};

TEST_F(TargetPathTest, BuildsThePathInBothModes) {
  const std::string out = temp / "out";
  const std::string game = temp / "g";
  session.Inputs.TargetDir = out;
  struct Case {
    bool from_scan;
    std::string source;
    std::string rel_name;
    std::string expected;
  };
  const std::string tga = Sep(Sep("d", "TGA"), "0000_y.tga");
  const Case cases[] = {
      {false, Sep(game, "a.txt"), "a.txt", Sep(out, "a.txt")},
      {false, Sep(game, "a.txt"), "", Sep(out, "a.txt")},
      {false, Sep(game, "d.wga"), tga, Sep(out, tga)},
      {true, Sep(Sep(game, "sub"), "a.txt"), "a.txt", Sep(Sep(out, "sub"), "a.txt")},
      {true, Sep(Sep(game, "sub"), "d.wga"), tga, Sep(Sep(out, "sub"), tga)},
      {true, Sep(game, "d.wga"), "", Sep(out, "d.wga")},
      // Not below the scan root: a sibling whose name only begins like it is not mirrored.
      {true, Sep(game + "x", "d.wga"), "", Sep(out, "d.wga")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " + " + c.rel_name);
    session.Inputs.ListFromScan = c.from_scan;
    // Non-scan rows clear ScanRoot so that a root left by an earlier scan row cannot shape their
    // result.
    session.Inputs.ScanRoot = c.from_scan ? game : "";
    EXPECT_EQ(MakeTargetPath(session, c.source, c.rel_name), c.expected);
    // Every row also proves the parent folder of the returned path now exists.
    EXPECT_TRUE(fs::is_directory(fs::path(c.expected).parent_path()));
  }
}

TEST_F(TargetPathTest, MirrorsAScannedTreeThreeLevelsDeep) {
  const std::string root = temp / "g";
  session.Inputs.TargetDir = temp / "out";
  session.Inputs.ListFromScan = true;
  session.Inputs.ScanRoot = root;
  const std::string source = Sep(Sep(Sep(Sep(root, "a"), "b"), "c"), "data.wga");
  const std::string path = MakeTargetPath(session, source, Sep(Sep("data", "TGA"), "0000_t.tga"));
  EXPECT_EQ(path, test::PathBelow(session.Inputs.TargetDir, "a/b/c/data/TGA/0000_t.tga"));
  EXPECT_TRUE(fs::is_directory(temp / "out/a/b/c/data/TGA"));
}

TEST_F(TargetPathTest, ScanRootEndingInASeparatorStillMirrors) {
  session.Inputs.TargetDir = temp / "out";
  session.Inputs.ListFromScan = true;
  // With a trailing "/", the source below becomes "g//sub/a.txt", and the mirrored part must still
  // come out as just "sub".
  session.Inputs.ScanRoot = temp / "g" + "/";
  // The scan joins such a root with one more separator.
  const std::string path = MakeTargetPath(session, session.Inputs.ScanRoot + "/sub/a.txt", "a.txt");
  EXPECT_EQ(path, test::PathBelow(session.Inputs.TargetDir, "sub/a.txt"));
  EXPECT_TRUE(fs::is_directory(temp / "out/sub"));
}

TEST_F(TargetPathTest, SecondCallReturnsTheSamePathAndLeavesExistingDirectoriesAlone) {
  session.Inputs.TargetDir = temp / "out";
  const std::string rel = Sep(Sep("d", "TGA"), "0000_y.tga");
  const std::string first = MakeTargetPath(session, "/g/d.wga", rel);
  test::WriteFile(first, "kept");
  // The folder's time is taken now so the second call can be shown not to recreate or touch it.
  const auto stamp = fs::last_write_time(temp / "out/d/TGA");
  EXPECT_EQ(MakeTargetPath(session, "/g/d.wga", rel), first);
  EXPECT_EQ(test::ReadFile(first), "kept");
  EXPECT_EQ(fs::last_write_time(temp / "out/d/TGA"), stamp);
}

TEST_F(TargetPathTest, AFileInTheWayIsTheFolderThatCannotBeMade) {
  session.Inputs.TargetDir = temp / "out";
  test::WriteFile(temp / "out/d", "a file, not a directory");
  // BuildTargetPath only computes the path without touching the disk, so it succeeds even though
  // out/d is a file.
  EXPECT_EQ(BuildTargetPath(session, "/g/d.wga", Sep(Sep("d", "TGA"), "0000_y.tga")),
            temp / "out/d/TGA/0000_y.tga");
  try {
    MakeTargetPath(session, "/g/d.wga", Sep(Sep("d", "TGA"), "0000_y.tga"));
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_TRUE(test::IsFailureText(e.what(), "Cannot create folder " + temp / "out/d/TGA",
                                    std::errc::not_a_directory))
        << e.what();
  }
  // The failed call must leave the blocking file's contents intact.
  EXPECT_EQ(test::ReadFile(temp / "out/d"), "a file, not a directory");
}

}  // namespace
}  // namespace quorrin
