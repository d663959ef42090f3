/*
 * Tests the path helpers that split, join and re-extend path text and that query or create what a
 * path names on disk, along with the locale-free character tests. On Windows, backslashes and a
 * drive letter's colon separate too; elsewhere only the slash does. Entry names split at '\', '/'
 * and ':' on every platform. The disk tests work under a temporary folder.
 */
#include "common/PathText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "common/CharText.h"
#include "common/Errors.h"
#include "common/NativePath.h"
#include "support/TestFiles.h"

namespace quorrin {
namespace {

TEST(PathText, SplitsPathsAndEntryNames) {
  const struct {
    std::string path, file_name, directory, entry_file_name;
  } cases[] = {
      {"/a/b.txt", "b.txt", "/a/", "b.txt"},
      {"b.txt", "b.txt", "", "b.txt"},
      {"/a/", "", "/a/", ""},
      {"x\\y:z/w.dds", "w.dds", "x\\y:z/", "w.dds"},
#ifdef _WIN32
      // Windows separates with "\\" and after a drive letter too; names are UTF-8 inside.
      {"data\\tex\\font.tga", "font.tga", "data\\tex\\", "font.tga"},
      {"c:font.tga", "font.tga", "c:", "font.tga"},
      {"C:\\Games\\data.wga", "data.wga", "C:\\Games\\", "data.wga"},
      {"D:\\Игры\\ゲーム\\текст.dmp", "текст.dmp", "D:\\Игры\\ゲーム\\", "текст.dmp"},
      {"\\\\server\\share\\a.txt", "a.txt", "\\\\server\\share\\", "a.txt"},
#else
      {"data\\tex\\font.tga", "data\\tex\\font.tga", "", "font.tga"},
      {"c:font.tga", "c:font.tga", "", "font.tga"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNamePart(c.path), c.file_name);
    EXPECT_EQ(DirectoryPart(c.path), c.directory);
    EXPECT_EQ(EntryFileNamePart(c.path), c.entry_file_name);
  }
  for (char c : {'\\', '/', ':'}) EXPECT_TRUE(IsEntryNameSeparator(c)) << c;
  for (char c : {'.', '_', ' ', '\0'}) EXPECT_FALSE(IsEntryNameSeparator(c)) << c;
  EXPECT_EQ(LongestPathElement("/out/abc/de"), 3u);
  EXPECT_EQ(LongestPathElement("/out//" + std::string(300, 'n') + "/x"), 300u);
  EXPECT_EQ(LongestPathElement(""), 0u);
  // JoinPath adds kPathSeparator even after a trailing slash, so "/out/" joined with "a" holds two
  // separators in a row.
  EXPECT_EQ(JoinPath("/out", "a"), std::string("/out") + kPathSeparator + "a");
  EXPECT_EQ(JoinPath("/out/", "a"), std::string("/out/") + kPathSeparator + "a");
}

// Only the last dot of the file name starts the extension: "a.b.c" keeps "a.b", a dot in "/out.d"
// is ignored, and ".hidden" is all extension, so it becomes ".dmp".
TEST(PathText, WithFileExtensionChangesOnlyTheFileName) {
  const struct {
    std::string path, extension, expected;
  } cases[] = {
      {"/out/lang.rsc", ".idb", "/out/lang.idb"}, {"/out/lang", ".idb", "/out/lang.idb"},
      {"/out.d/lang", ".idb", "/out.d/lang.idb"},  // a dot of the directory is no extension
      {"/out/a.b.c", ".txt", "/out/a.b.txt"},     {"/out/.hidden", ".dmp", "/out/.dmp"},
      {"talk.txt", ".dmp", "talk.dmp"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithFileExtension(c.path, c.extension), c.expected);
}

TEST(PathText, PathExistsForAnythingThatIsThere) {
  test::TempDir dir;
  test::WriteFile(dir / "file", "x");
  EXPECT_TRUE(PathExists(dir / "file"));
  EXPECT_TRUE(PathExists(dir.str()));
  EXPECT_FALSE(PathExists(dir / "missing"));
  EXPECT_FALSE(PathExists(dir / "file/below"));
  EXPECT_FALSE(PathExists(""));
}

// Written through the UTF-16 calls, which reach past 260 characters on Windows.
void WriteThroughSystem(const std::string& path, const std::string& bytes) {
  // Parent folders are made first so the deep case has somewhere to write.
  CreateDirectoriesOf(path);
  std::FILE* file = OpenFile(path, "wb");
  ASSERT_NE(file, nullptr) << path;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
}

TEST(PathText, RegularFileSizeAndTimesReachEveryFile) {
  // Three 100-character folders make the path longer than 260 characters once joined under the
  // temporary folder.
  const std::string deep = test::PlatformPath(std::string(100, 'd') + "/" + std::string(100, 'e') +
                                              "/" + std::string(100, 'f'));
  const struct Case {
    const char* what;
    std::string rel;    // below the test's folder
    std::string bytes;  // written there, unless rel is a folder or missing
    std::optional<std::int64_t> size;
  } cases[] = {
      {"a file", "file.bin", "abc", 3},
      {"an empty file", "empty.bin", "", 0},
      {"a UTF-8 name", "\xD1\x84.bin", "12345", 5},
      {"past 260 characters", JoinPath(deep, "deep.bin"), std::string(300, 'x'), 300},
      {"a folder", "folder", "", std::nullopt},
      {"nothing there", "missing.bin", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir temp;
    const std::string path = JoinPath(Utf8Path(temp.path()), c.rel);
    // Only cases with a size are files to write. For the folder case, creating the folders of
    // path/x makes the path itself a folder, while x is not made.
    if (c.size) WriteThroughSystem(path, c.bytes);
    if (c.rel == "folder") CreateDirectoriesOf(JoinPath(path, "x"));
    EXPECT_EQ(RegularFileSize(path), c.size);
    // The time of the last write, read and given back through the same calls.
    const std::int64_t ticks = FileModifiedTicks(path);
    // A missing path gives 0 ticks, and the folder's time is not checked.
    if (!c.size) {
      if (c.rel != "folder") {
        EXPECT_EQ(ticks, 0);
      }
      continue;
    }
    EXPECT_NE(ticks, 0);
    // One hour is converted into file_time_type ticks. The time is set back by that much and then
    // restored, and each read must show the change.
    const std::int64_t earlier =
        ticks -
        std::chrono::duration_cast<std::filesystem::file_time_type::duration>(std::chrono::hours(1))
            .count();
    SetFileModifiedTicks(path, earlier);
    EXPECT_NE(FileModifiedTicks(path), ticks);
    SetFileModifiedTicks(path, ticks);
    EXPECT_EQ(FileModifiedTicks(path), ticks);
  }
}

TEST(PathText, SameFileFollowsLinks) {
  test::TempDir dir;
  test::WriteFile(dir / "file", "x");
  test::WriteFile(dir / "other", "x");
#ifdef _WIN32
  // mingw's std::filesystem makes no symbolic links; a hard link is a second name all the same.
  std::filesystem::create_hard_link(dir / "file", dir / "link");
#else
  std::filesystem::create_symlink(dir / "file", dir / "link");
#endif
  // SameFile compares the files the paths reach, not their text. A link and a path through "."
  // both match, while a missing path or two empty paths do not.
  EXPECT_TRUE(SameFile(dir / "file", dir / "link"));
  EXPECT_TRUE(SameFile(dir / "file", dir.str() + "/./file"));
  EXPECT_FALSE(SameFile(dir / "file", dir / "other"));
  EXPECT_FALSE(SameFile(dir / "file", dir / "missing"));
  EXPECT_FALSE(SameFile("", ""));
}

TEST(PathText, CreateDirectoriesOfMakesEveryMissingLevel) {
  test::TempDir dir;
  CreateDirectoriesOf(dir / "a//b/c/file.txt");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  EXPECT_FALSE(PathExists(dir / "a/b/c/file.txt"));
  // A file in the way: the level that cannot be made is named, with the system's reason.
  test::WriteFile(dir / "f", "x");
  try {
    // The file "f" sits where a folder is needed, so making "f/g" fails with ENOTDIR. The message
    // names "f/g", the first level that could not be made, and "f" itself stays untouched.
    CreateDirectoriesOf(dir / "f/g/file.txt");
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_TRUE(test::IsFailureText(e.what(), "Cannot create folder " + (dir / "f/g"),
                                    std::errc::not_a_directory))
        << e.what();
  }
  EXPECT_EQ(test::ReadFile(dir / "f"), "x");
}

TEST(CharText, BlanksAndHexDigitsIgnoreTheLocale) {
  // IsBlank accepts exactly these six ASCII whitespace characters. The bytes 0x85 and 0xA0, which
  // some locales treat as spaces, are refused.
  for (char c : {' ', '\t', '\n', '\v', '\f', '\r'}) EXPECT_TRUE(IsBlank(c)) << int(c);
  for (char c : {'\0', 'a', '\x85', '\xA0', '\x1F'}) EXPECT_FALSE(IsBlank(c)) << int(c);
  const std::string digits = "0123456789ABCDEFabcdef";
  const int values[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                        11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
  for (std::size_t i = 0; i < digits.size(); ++i) EXPECT_EQ(HexDigitValue(digits[i]), values[i]);
  // Every non-digit gives -1, including the characters just outside each ASCII digit and letter
  // range: '/', ':', '@', '`', 'g' and 'G'.
  for (char c : {'g', 'G', 'x', ' ', '\xC6', '/', ':', '@', '`'}) EXPECT_EQ(HexDigitValue(c), -1);
}

}  // namespace
}  // namespace quorrin
