/*
 * Tests the table of file types. Its first entries are the formats in registry order, each with a
 * kind and a mask, followed by project lists and then logs, and the filter string lists them in
 * that order. Lookups map a kind to its format name and back exactly. A mask "*.ext" matches names
 * ending in that extension in any case, and a file's type and kind come from its name alone, never
 * from its folders.
 */
#include "jobs/FileTypes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/PathText.h"

namespace quorrin {
namespace {

TEST(JobKinds, FormatNamesFollowTheFileTypeList) {
  // Only kinds that have a format get a name; logs, project lists and the kind 0 get an empty one.
  EXPECT_EQ(FormatNameOfKind(jkDataPack), "WGA");
  EXPECT_EQ(FormatNameOfKind(jkScript), "TXT");
  EXPECT_EQ(FormatNameOfKind(jkTextSplit), "RSC");
  EXPECT_EQ(FormatNameOfKind(jkLog), "");
  EXPECT_EQ(FormatNameOfKind(jkProjectList), "");
  EXPECT_EQ(FormatNameOfKind(0), "");
}

TEST(JobKinds, FormatNameLookupIsExact) {
  EXPECT_EQ(KindOfFormatName("WGA"), jkDataPack);
  EXPECT_EQ(KindOfFormatName("TXT"), jkScript);
  EXPECT_EQ(KindOfFormatName("RSC"), jkTextSplit);
  // The lookup is case sensitive and trims nothing, so "wga" and "WGA " find no kind.
  for (const char* word : {"wga", "", "LOG", "WGA "}) EXPECT_FALSE(KindOfFormatName(word)) << word;
}

TEST(JobKinds, ProjectListsComeBeforeLogs) {
  EXPECT_EQ(kFileTypes[3].kind, jkProjectList);
  EXPECT_EQ(kFileTypes[4].kind, jkLog);
  EXPECT_EQ(kFileTypeFilter,
            "Data packs (*.wga)|*.wga|Scripts (*.txt)|*.txt|Text splits (*.rsc)|*.rsc|"
            "Project list files (*.lst)|*.lst|Log files (*.log)|*.log");
}

TEST(JobKinds, FileTypeListStartsWithTheFormatsInRegistryOrder) {
  // The list holds the formats plus two more entries, the project list and the log.
  static_assert(kFileTypeCount == kFormats.size() + 2);
  for (std::size_t p = 0; p < kFormats.size(); ++p) {
    EXPECT_EQ(kFileTypes[p].kind, kFormats[p].kind);
    EXPECT_EQ(kFileTypes[p].mask, kFormats[p].mask);
    // Dropping the mask's star gives a name such as "x.wga" for "*.wga", which must map back to
    // the same index p.
    EXPECT_EQ(FileTypeOfName("x" + std::string(kFormats[p].mask.substr(1))), p);
  }
}

TEST(JobKinds, MaskMatchesExtensionWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  } cases[] = {{"data.wga", "*.wga", true}, {"DATA.WGA", "*.wga", true},
               {"a.Txt", "*.txt", true},    {"data.wga.bak", "*.wga", false},
               {"wga", "*.wga", false},     {"xwga", "*.wga", false},
               {".wga", "*.wga", true},     {"a.txt", "*.log", false}};
  // Only the end of the name is compared with the part of the mask after its star: ".wga" alone
  // matches, "xwga" lacks the dot, and "data.wga.bak" ends in another extension.
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name;
  // FileTypeOfName gives the index in kFileTypes: 4 for logs, 2 for text splits, and none for an
  // unknown extension.
  EXPECT_EQ(FileTypeOfName("Result.LOG"), 4u);
  EXPECT_EQ(FileTypeOfName("x.rsc"), 2u);
  EXPECT_FALSE(FileTypeOfName("x.bin"));
}

TEST(JobKinds, KindOfAFileComesFromItsNameInAnyCase) {
  struct Case {
    std::string path;
    std::optional<TJobKind> kind;
  };
  // A folder named like a project list, with a separator after it; the path made of this folder
  // alone has no file name, and so no kind.
  const std::string dir = std::string("games") + kPathSeparator + "One.LST" + kPathSeparator;
  const Case cases[] = {
      {"jobs.lst", jkProjectList},    {"JOBS.LST", jkProjectList},
      {"Jobs.Lst", jkProjectList},    {dir + "JOBS.LST", jkProjectList},
      {"result.log", jkLog},          {"RESULT.LOG", jkLog},
      {dir + "result.log", jkLog},  // the folder's name says nothing
      {"data.wga", jkDataPack},       {"DATA.WGA", jkDataPack},
      {"talk.Txt", jkScript},         {"ui.RSC", jkTextSplit},
      {"jobs.lst.bak", std::nullopt}, {"lst", std::nullopt},
      {"jobslst", std::nullopt},      {dir, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOfFileName(c.path), c.kind) << c.path;
}

}  // namespace
}  // namespace quorrin
