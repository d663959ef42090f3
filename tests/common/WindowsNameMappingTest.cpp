#include "common/WindowsNameMapping.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/FileNameRule.h"

namespace quorrin {
namespace {

struct Mapped {
  std::string name;
  std::string windows;
};

// Names Windows cannot hold, beside legal names that look like their mapping.
const std::vector<Mapped>& Table() {
  static const std::vector<Mapped> table = {
      {"end.", "end%2E"},
      {"end..", "end.%2E"},
      {"end ", "end%20"},
      {"0001_a:b.txt", "0001_a%3Ab.txt"},
      {"a<b>c", "a%3Cb%3Ec"},
      {"say\"hi\"|?*", "say%22hi%22%7C%3F%2A"},
      {"back\\slash/", "back%5Cslash%2F"},
      {"tab\there\x7F", "tab%09here%7F"},
      {"CON", "%43ON"},
      {"con.txt", "%63on.txt"},
      {"COM1", "%43OM1"},
      {"lpt9.log", "%6Cpt9.log"},
      {"com\xC2\xB9", "%63om\xC2\xB9"},
      {"CON .", "%43ON %2E"},
      {"aux ", "%61ux%20"},
      // A "%" that two hex digits follow is escaped itself; any other "%" stays.
      {"end%2E", "end%252E"},
      {"%43ON", "%2543ON"},
      {"%63on.txt", "%2563on.txt"},
      {"a%3f", "a%253f"},
      {"100%", "100%"},
      {"100%.txt", "100%.txt"},
      {"%A", "%A"},
      {"%A?", "%A%3F"},
      {"%%41", "%%2541"},
      {"a%2.", "a%2%2E"},
      // What Windows holds stays as it is.
      {"0001_title.tga", "0001_title.tga"},
      {"CONSOLE", "CONSOLE"},
      {"COM10", "COM10"},
      {"0001_con.txt", "0001_con.txt"},
      {"\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB", "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB"},
      {".hidden", ".hidden"},
      {"", ""},
  };
  return table;
}

TEST(WindowsNameMappingTest, MapsEachNameAndBack) {
  for (const Mapped& c : Table()) {
    SCOPED_TRACE(NameForMessage(c.name));
    EXPECT_EQ(MapNameForWindows(c.name), c.windows);
    EXPECT_EQ(UnmapNameForWindows(c.windows), c.name);
    if (!c.name.empty()) {
      EXPECT_EQ(NameProblemOnWindows(c.windows), "");
    }
  }
}

// Two names never share a mapped name, whatever their letters' case: Windows would take them
// for one file.
TEST(WindowsNameMappingTest, NoTwoNamesMeet) {
  std::set<std::string> names;
  std::set<std::string> folded;
  for (const Mapped& c : Table()) {
    const std::string windows = MapNameForWindows(c.name);
    EXPECT_TRUE(names.insert(windows).second) << windows;
    std::string upper = windows;
    for (char& ch : upper) ch = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
    // Names that differ in case only meet on Windows; the output check refuses them.
    folded.insert(upper);
  }
  EXPECT_EQ(folded.size(), names.size());
}

// Every byte, alone and around the characters that are escaped: the mapping gives back what
// it was given and a name Windows can hold.
TEST(WindowsNameMappingTest, EveryByteGoesAndComesBack) {
  for (int b = 1; b < 256; ++b) {
    const char c = static_cast<char>(b);
    for (const std::string& name :
         {std::string(1, c), std::string("a") + c, std::string("%4") + c + "1",
          std::string("%") + c, std::string(1, c) + "%41", std::string("con") + c}) {
      SCOPED_TRACE(NameForMessage(name));
      const std::string windows = MapNameForWindows(name);
      EXPECT_EQ(UnmapNameForWindows(windows), name);
      EXPECT_EQ(NameProblemOnWindows(windows), "");
    }
  }
}

}  // namespace
}  // namespace quorrin
