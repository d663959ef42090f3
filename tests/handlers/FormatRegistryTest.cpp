/*
 * Checks that each row of the kFormats table has a distinct kind, name and mask, a description and
 * both handlers, and that FormatOfKind and FormatNamed find it. Kinds and names of no format give
 * null, and a few rows point at known handlers.
 */
#include "handlers/FormatRegistry.h"

#include <gtest/gtest.h>

#include <set>

namespace quorrin {
namespace {

TEST(FormatRegistry, EveryFormatHasOneRowWithBothDirections) {
  std::set<TJobKind> kinds;
  std::set<std::string_view> names, masks;
  for (const FormatRow& row : kFormats) {
    SCOPED_TRACE(std::string(row.name));
    EXPECT_TRUE(kinds.insert(row.kind).second);
    EXPECT_TRUE(names.insert(row.name).second);
    EXPECT_TRUE(masks.insert(row.mask).second);
    EXPECT_FALSE(row.description.empty());
    EXPECT_NE(row.extract, nullptr);
    EXPECT_NE(row.insert, nullptr);
    EXPECT_EQ(FormatOfKind(row.kind), &row);
    EXPECT_EQ(FormatNamed(row.name), &row);
  }
}

TEST(FormatRegistry, LogsProjectListsAndOtherWordsAreNoFormat) {
  for (TJobKind kind : {TJobKind{0}, jkLog, jkProjectList, kNoInserter})
    EXPECT_EQ(FormatOfKind(kind), nullptr) << int(kind);
  // Name lookup accepts neither lower case nor a trailing space.
  for (const char* name : {"", "wga", "WGA ", "LOG"}) EXPECT_EQ(FormatNamed(name), nullptr) << name;
  EXPECT_EQ(FormatOfKind(jkDataPack)->insert, &InsertPack);
  EXPECT_EQ(FormatOfKind(jkScript)->extract, &ExtractScript);
  EXPECT_EQ(FormatNamed("RSC")->insert, &MergeText);
}

}  // namespace
}  // namespace quorrin
