#include "common/FileNameRule.h"

#include <gtest/gtest.h>

#include <string>

namespace quorrin {
namespace {

TEST(FileNameRule, NamesWindowsCannotHold) {
  struct Case {
    std::string name;
    std::string problem;  // empty: Windows holds it
  };
  const std::string device = "it is the name of a device on Windows";
  const std::string trailing = "it ends in a dot or a space";
  const std::string control = "it holds a control character";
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
    EXPECT_EQ(NameProblemOfStoredName(c.name), c.utf8 ? "" : "it is not UTF-8 text");
#else
    // Linux keeps a name's bytes as they are.
    EXPECT_EQ(NameProblemOfStoredName(c.name), "");
#endif
  }
  EXPECT_EQ(NameProblemOfStoredName("aux"), "it is the name of a device on Windows");
}

TEST(FileNameRule, MessagesShowControlCharactersAsQuestionMarks) {
  EXPECT_EQ(NameForMessage("a\x1B[31mb\nc\x7F"), "a?[31mb?c?");
  EXPECT_EQ(NameForMessage("\xD1\x84"), "\xD1\x84");
}

}  // namespace
}  // namespace quorrin
