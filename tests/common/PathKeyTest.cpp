#include "common/PathKey.h"

#include <gtest/gtest.h>

#include <string>

namespace quorrin {
namespace {

// Whether two paths name one file on Windows (NTFS: letters compared upper-cased one UTF-16
// unit at a time, either separator); elsewhere only the same text does.
TEST(PathKey, PathsMeetAsTheFileSystemComparesThem) {
  struct Case {
    std::string a;
    std::string b;
    bool meet_on_windows;
  };
  const Case cases[] = {
      {"C:/game/out/a.txt", "C:/game/out/a.txt", true},
      {"C:/game/out/A.TXT", "C:/game/out/a.txt", true},
      {"c:\\Game\\Out\\a.txt", "C:/game/out/A.txt", true},
      {"C:/game/out/a.txt", "C:/game/out/b.txt", false},
      {"C:/game/out/a.txt", "D:/game/out/a.txt", false},
      // Cyrillic: "ДАННЫЕ" and "данные".
      {"C:/\xD0\x94\xD0\x90\xD0\x9D\xD0\x9D\xD0\xAB\xD0\x95/x",
       "C:/\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5/x", true},
      // Latin-1 letters: "ÉTÉ" and "été".
      {"C:/\xC3\x89T\xC3\x89", "C:/\xC3\xA9t\xC3\xA9", true},
      // Japanese has no letter case: only the same text meets.
      {"C:/\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF", "C:/\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF", true},
      {"C:/\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF", "C:/\xE3\x81\xA7\xE3\x83\xBC\xE3\x81\x9F", false},
      // Full-width "Ａ" and "ａ" have case; full-width and ASCII do not meet.
      {"C:/\xEF\xBC\xA1", "C:/\xEF\xBD\x81", true},
      {"C:/\xEF\xBC\xA1", "C:/A", false},
      // NTFS maps one unit to one unit: the sharp s does not become "SS".
      {"C:/stra\xC3\x9F"
       "e",
       "C:/STRASSE", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " | " + c.b);
#ifdef _WIN32
    EXPECT_EQ(PathKey(c.a) == PathKey(c.b), c.meet_on_windows);
#else
    EXPECT_EQ(PathKey(c.a) == PathKey(c.b), c.a == c.b);
    EXPECT_EQ(PathKey(c.a), c.a);
#endif
  }
}

}  // namespace
}  // namespace quorrin
