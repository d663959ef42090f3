/*
 * Tests the rules that say why a file name or path cannot be held by Windows, by Linux, or by the
 * system the program runs on. Each rule gives an empty text for an acceptable name and otherwise a
 * phrase for the first problem found. Names pass through NameForMessage before going into a trace,
 * so control bytes in them cannot disturb the test output.
 */
#include "common/FileNameRule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorrin {
namespace {

TEST(FileNameRule, NamesWindowsCannotHold) {
  struct Case {
    std::string name;
    std::string problem;  // empty: Windows holds it
  };
  // These phrases are shared by many cases, and each expected text is compared in full, so the
  // wording matters.
  const std::string device = "it is the name of a device on Windows";
  const std::string trailing = "it ends in a dot or a space";
  const std::string control = "it holds a control character";
  // A device name counts with or without an extension and in any letter case, while COM0, COM10,
  // CONSOLE and LPT pass. "PRN " fails for its trailing space, yet "PRN .txt" is a device, since
  // the part before the dot is judged with its space dropped.
  const Case cases[] = {
      {"readme.txt", ""},
      {"0000_CON.txt", ""},
      {"CONSOLE", ""},
      {"COM0", ""},
      {"COM10", ""},
      {"LPT", ""},
      {".hidden", ""},
      {"a b.txt", ""},
      {"\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt", ""},              // Cyrillic
      {"\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB", ""},  // Japanese
      {"\xE9t\xE9", ""},  // bytes of a code page: the rule of names, not of texts
      {"CON", device},
      {"con", device},
      {"Aux.txt", device},
      {"nul.tar.gz", device},
      {"PRN ", trailing},
      {"PRN .txt", device},
      {"COM1", device},
      {"com9.log", device},
      {"LPT5", device},
      {"lpt1.dat", device},
      {"COM\xC2\xB9", device},  // superscript digits count as digits there
      {"lpt\xC2\xB2.txt", device},
      {"Com\xC2\xB3 .log", device},
      {"COM\xE2\x81\xB4", ""},  // a superscript 4 does not
      {"COM\xC2\xB9\xC2\xB9", ""},
      {"a<b", "it holds the character <"},
      {"a>b", "it holds the character >"},
      {"a:b", "it holds the character :"},
      {"a\"b", "it holds the character \""},
      {"a|b", "it holds the character |"},
      {"a?b", "it holds the character ?"},
      {"*.txt", "it holds the character *"},
      {"a/b", "it holds the character /"},
      {"a\\b", "it holds the character \\"},
      {"tab\there", control},
      {std::string("zero\0byte", 9), control},
      {"esc\x1B[0m", control},
      {"del\x7F", control},
      {"end.", trailing},
      {"end ", trailing},
      {"TXT ", trailing},
      {"..", trailing},
      {"", "it is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameForMessage(c.name));
    EXPECT_EQ(NameProblemOnWindows(c.name), c.problem);
  }
}

TEST(FileNameRule, StoredNamesMustBeUtf8OnlyWhereNamesAreUtf16) {
  struct Case {
    std::string name;
    bool utf8;
  };
  const Case cases[] = {
      {"plain.txt", true},
      {"\xC3\xA9t\xC3\xA9.txt", true},
      {"\xE6\x97\xA5\xE6\x9C\xAC", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xE9t\xE9.txt", false},     // Windows-1252
      {"\xC0\xAF", false},          // overlong "/"
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xE6\x97", false},          // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameForMessage(c.name));
    EXPECT_EQ(IsValidUtf8(c.name), c.utf8);
#ifdef _WIN32
    // On Windows a stored name must be valid UTF-8, so an overlong form, a surrogate, a code point
    // past U+10FFFF or a cut-short sequence each fail.
    EXPECT_EQ(NameProblemOfStoredName(c.name), c.utf8 ? "" : "it is not UTF-8 text");
#else
    // Linux keeps a name's bytes as they are.
    EXPECT_EQ(NameProblemOfStoredName(c.name), "");
#endif
  }
  // Each system refuses what it cannot hold itself: a device name only on Windows.
  EXPECT_EQ(NameProblemOfStoredName("aux"),
            kWindowsNamesHere ? "it is the name of a device on Windows" : "");
}

TEST(FileNameRule, NamesLinuxCannotHold) {
  struct Case {
    std::string name;
    std::string problem;
  };
  const Case cases[] = {
      {"", "it is empty"},
      {".", "it names a folder itself"},
      {"..", "it names a folder itself"},
      {"a/b", "it holds the character /"},
      {std::string("a\0b", 3), "it holds a zero byte"},
      // What only Windows cannot hold is bytes on Linux.
      {"...", ""},
      {"end.", ""},
      {"end ", ""},
      {"CON", ""},
      {"con.txt", ""},
      {"COM1", ""},
      {"a:b", ""},
      {"<>\"|?*", ""},
      {"a\\b", ""},
      {"tab\t", ""},
      {"\xE9t\xE9", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameForMessage(c.name));
    EXPECT_EQ(NameProblemOnLinux(c.name), c.problem);
    // Where the Windows rule is not in force, a stored name is judged exactly as
    // NameProblemOnLinux judges it.
    if (!kWindowsNamesHere) {
      EXPECT_EQ(NameProblemOfStoredName(c.name), c.problem);
    }
  }
}

TEST(FileNameRule, TheFirstElementOfAPathWindowsCannotHold) {
  struct Case {
    std::string path;
    std::string element;  // empty: none
    std::string problem;
  };
  const Case cases[] = {
      {"C:\\out\\data\\TXT\\0001_a.txt", "", ""},
      {"C:/out/data/TXT/0001_a.txt", "", ""},
      {"/home/me/out/data/TXT/0001_what?.txt", "0001_what?.txt", "it holds the character ?"},
      {"C:\\out\\data\\CON\\0001_a.con", "CON", "it is the name of a device on Windows"},
      {"C:\\out\\con\\TXT\\0000_a.txt", "con", "it is the name of a device on Windows"},
      {"C:\\out\\data\\TXT\\0001_end.", "0001_end.", "it ends in a dot or a space"},
      {"C:\\out\\data \\TXT\\0001_a.txt", "data ", "it ends in a dot or a space"},
      {"C:\\out\\data\\TXT\\0001_\xE9.txt", "0001_\xE9.txt", "it is not UTF-8 text"},
      // The root's colon and a path's "." and ".." are no names.
      {"\\\\?\\C:\\out\\.\\data\\..\\0000_a", "", ""},
      {"\\\\?\\UNC\\server\\share\\a:b", "a:b", "it holds the character :"},
      {"\\\\server\\share\\x\\nul", "nul", "it is the name of a device on Windows"},
      {"data\\TXT\\0001_a|b.txt", "0001_a|b.txt", "it holds the character |"},
      {"out//data/./0001_a.txt", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameForMessage(c.path));
    // WindowsPathNameProblem reports the first element Windows cannot hold, splitting at either
    // slash. Neither the root's colon nor "." or ".." counts as an element, so in
    // "C:\out\con\TXT\0000_a.txt" the element reported is "con".
    const std::optional<PathNameProblem> problem = WindowsPathNameProblem(c.path);
    if (c.element.empty()) {
      EXPECT_FALSE(problem.has_value()) << problem->element;
    } else {
      ASSERT_TRUE(problem.has_value());
      EXPECT_EQ(problem->element, c.element);
      EXPECT_EQ(problem->problem, c.problem);
    }
  }
}

TEST(FileNameRule, MessagesShowControlCharactersAsQuestionMarks) {
  // ESC, the newline and DEL each become '?', while the two UTF-8 bytes of a Cyrillic letter pass
  // unchanged.
  EXPECT_EQ(NameForMessage("a\x1B[31mb\nc\x7F"), "a?[31mb?c?");
  EXPECT_EQ(NameForMessage("\xD1\x84"), "\xD1\x84");
}

}  // namespace
}  // namespace quorrin
