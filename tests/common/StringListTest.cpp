/*
 * Checks the text form of line lists. SplitStringListText takes CR LF, a lone LF or a lone CR as a
 * line end, and stops at the first NUL. JoinStringListText puts CR LF after every line.
 * SaveStringList and LoadStringList round-trip raw bytes through a file. Errors carry the path and
 * the system reason, a save cut short leaves the old file, and LineAt rejects indexes outside the
 * list.
 */
#include "common/StringList.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

namespace quorrin {
namespace {

struct SplitCase {
  const char* name;
  std::string text;
  StringList lines;
};

class SplitStringListTextTest : public ::testing::TestWithParam<SplitCase> {};

// Each SplitCase runs once, named by its name field through the lambda that closes the
// instantiation.
TEST_P(SplitStringListTextTest, SplitsAsSaved) {
  EXPECT_EQ(SplitStringListText(GetParam().text), GetParam().lines);
}

// "a\n\rb" gives three lines because the LF ends "a" and the following CR ends an empty line. A
// final end adds no empty line, so "\r\n" alone is one empty line and "" is none. The NUL cases
// build their strings with explicit lengths so the NUL is kept; everything after it, such as "c"
// and "d", is dropped.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, SplitStringListTextTest,
    ::testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
        SplitCase{"LoneLf", "a\nb\n", {"a", "b"}}, SplitCase{"LoneCr", "a\rb\r", {"a", "b"}},
        SplitCase{"LastLineWithoutEnd", "a\r\nb", {"a", "b"}},
        SplitCase{"EmptyLinesKept", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
        SplitCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}}, SplitCase{"OnlyCrLf", "\r\n", {""}},
        SplitCase{"NulEndsText", std::string("a\r\nb\0c\r\nd\r\n", 11), {"a", "b"}},
        SplitCase{"NulFirst", std::string("\0a\r\n", 4), {}},
        SplitCase{"BomIsPartOfLine", "\xEF\xBB\xBF#Format: WGA\r\n", {"\xEF\xBB\xBF#Format: WGA"}},
        SplitCase{"BlanksKept", "  x \t\r\n", {"  x \t"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringListFile, SavesCrLfAfterEveryLine) {
  // An empty line still gets its own CR LF, while an empty list gives empty text with no end at
  // all.
  EXPECT_EQ(JoinStringListText({"#Format: WGA", "", "x"}), "#Format: WGA\r\n\r\nx\r\n");
  EXPECT_EQ(JoinStringListText({}), "");
}

TEST(StringListFile, RoundTripKeepsEveryLine) {
  test::TempDir dir;
  // The last line starts with bytes that are not valid UTF-8, showing that lines are kept as raw
  // bytes.
  const StringList lines = {"#Format: TXT", "#Source: /g/My Games/a b.txt", "", "\xFF\x80 bytes"};
  SaveStringList(dir / "list.lst", lines);
  EXPECT_EQ(test::ReadFile(dir / "list.lst"), JoinStringListText(lines));
  EXPECT_EQ(LoadStringList(dir / "list.lst"), lines);

  SaveStringList(dir / "empty.lst", {});
  EXPECT_EQ(test::ReadFile(dir / "empty.lst"), "");
  EXPECT_TRUE(LoadStringList(dir / "empty.lst").empty());
}

TEST(StringListFile, MissingFileRaisesCannotOpen) {
  test::TempDir dir;
  try {
    LoadStringList(dir / "none.log");
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_TRUE(test::IsFailureText(e.what(), "Cannot open file " + (dir / "none.log"),
                                    std::errc::no_such_file_or_directory))
        << e.what();
  }
}

TEST(StringListFile, UnwritablePathRaisesCannotCreate) {
  test::TempDir dir;
  // The missing folder is not created, so the save fails when it tries to create the file.
  const std::string path = dir / "no-such-dir/list.lst";
  try {
    SaveStringList(path, {"a"});
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_TRUE(test::IsFailureText(e.what(), "Cannot create file " + path,
                                    std::errc::no_such_file_or_directory))
        << e.what();
  }
}

// Logs, project lists and saved results are replaced whole: a disk that fills half-way leaves
// the old file, and no stray file beside it.
TEST(StringListFile, SaveThatFailsHalfWayLeavesTheOldFile) {
  test::TempDir dir;
  const std::string path = dir / "result.log";
  test::WriteFile(path, "old\r\n");
  std::string message;
  {
    test::FileSizeLimit limit(8192);
    QUORRIN_REQUIRE_FILE_SIZE_LIMIT(limit);
    try {
      // 2000 lines of 20 bytes, each followed by CR LF, come to 44000 bytes, well past the
      // 8192-byte cap.
      SaveStringList(path, StringList(2000, std::string(20, 'x')));
    } catch (const Error& e) {
      message = e.what();
    }
  }
  EXPECT_TRUE(
      test::IsFailureText(message, "Stream write error: " + path, std::errc::file_too_large))
      << message;
  EXPECT_EQ(test::ReadFile(path), "old\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(StringListFile, LineAtChecksBounds) {
  const StringList lines = {"a", "b"};
  EXPECT_EQ(LineAt(lines, 1), "b");
  // Both -1 and 2, the list's size, fall outside 0..1; the message carries the index as given.
  for (std::int64_t bad : {std::int64_t{-1}, std::int64_t{2}}) {
    try {
      LineAt(lines, bad);
      FAIL() << "no error for " << bad;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(bad) + ")");
    }
  }
}

}  // namespace
}  // namespace quorrin
