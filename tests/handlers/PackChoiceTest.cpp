// Choosing the entries an extraction writes: patterns, record positions, and what the
// extraction and the check of its outputs do with the choice.
#include <gtest/gtest.h>

#include "handlers/FormatRegistry.h"
#include "handlers/PackChoice.h"
#include "handlers/PackTestFixture.h"

namespace quorrin {
namespace {

using test::BuildPack;
using test::ReadFile;

TEST(GlobTest, MatchesTheWholeNameInAnyLetterCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.tga", "title.tga", true},
      {"*.tga", "gfx\\title.TGA", true},
      {"*.tga", "title.tga.bak", false},
      {"title", "gfx\\title", false},
      {"GFX\\*", "gfx\\sub/title.tga", true},
      {"*/*", "a/b", true},
      {"*/*", "ab", false},
      {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},
      {"?", "", false},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXcYYb", false},
      {"**a", "bba", true},
      {"*ab", "aab", true},
      {"\xC9T\xC9.txt", "\xC9t\xC9.TXT", true},  // ASCII letters fold, other bytes stay
      {"\xC9*", "\xE9t\xE9", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlobMatches(c.pattern, c.name), c.matches)
        << '"' << c.pattern << "\" against \"" << c.name << '"';
  }
}

TEST(GlobTest, ManyStarsStayFast) {
  // A back-tracking matcher would take ages here.
  const std::string pattern = std::string(30, '*') + std::string(30, 'a') + "b";
  // Thirty stars and thirty a's before a b are matched against 5000 a's with no b, so the answer
  // is false.
  EXPECT_FALSE(GlobMatches(pattern, std::string(5000, 'a')));
}

TEST(GlobTest, ChoosersTakeAnyPatternOrTheGivenRecords) {
  // An entry is chosen when any pattern matches its name; the record number is not looked at.
  const PackEntryChooser globs = ChooseByGlobs({"*.tga", "menu*"});
  EXPECT_TRUE(globs(0, "x.tga"));
  EXPECT_TRUE(globs(0, "MENU.txt"));
  EXPECT_FALSE(globs(0, "x.txt"));
  // Chooses by record number only, whatever the name, and the numbers may come in any order.
  const PackEntryChooser records = ChooseRecords({5, 2});
  EXPECT_TRUE(records(2, "any"));
  EXPECT_TRUE(records(5, "any"));
  EXPECT_FALSE(records(3, "any"));
}

using PackChoiceTest = test::PackTest;

TEST_F(PackChoiceTest, UnchosenEntriesGetNullLinesAndKeepTheirNumbers) {
  const std::string pack =
      WritePack("data.wga", BuildPack({{{{"a.tga", "A"}, {"b.txt", "B"}, {"c.txt", ""}}},
                                       {},
                                       {{{"d.tga", "D"}, {"e.txt", "E"}}}}));
  // Lower-case names still match *.TGA, since matching folds ASCII case.
  session.Inputs.ChoosePackEntry = ChooseByGlobs({"*.TGA", "c*"});

  ExtractPack(session, pack);

  // File numbers count entries with data, chosen or not. Unchosen b.txt keeps 0001 and c.txt has
  // no data, so d.tga is 0002.
  const std::string a = Out("data/TGA/0000_a.tga");
  const std::string d = Out("data/TGA/0002_d.tga");
  EXPECT_EQ(session.Outcome.ResultLog, (StringList{a, "NULL", "NULL", d, "NULL"}));
  EXPECT_EQ(OutputFiles().size(), 2u);
  EXPECT_EQ(ReadFile(a), "A");
  EXPECT_EQ(ReadFile(d), "D");
  EXPECT_EQ(session.Outcome.TotalExtracted, 2);
  EXPECT_EQ(session.Outcome.PackEntriesSeen, 5);
  EXPECT_EQ(session.Outcome.PackEntriesChosen, 3);  // c.txt is chosen, but has no data
}

TEST_F(PackChoiceTest, OnlyChosenOutputsAreClaimed) {
  const std::string pack =
      WritePack("data.wga", BuildPack({{{{"a.tga", "A"}, {"b.txt", "B"}, {"c.tga", "C"}}}}));
  // With no chooser set, every entry with data is claimed.
  EXPECT_EQ(ClaimPackOutputs(session, pack).size(), 3u);
  session.Inputs.ChoosePackEntry = ChooseRecords({1});
  // Record 1 is b.txt, and its claimed path keeps the number 0001 it has in a full extraction.
  EXPECT_EQ(ClaimPackOutputs(session, pack), std::vector<std::string>{Out("data/TXT/0001_b.txt")});
}

}  // namespace
}  // namespace quorrin
