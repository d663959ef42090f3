// A count reads "1 file" alone; none and many take the plural.
#include <gtest/gtest.h>

#include "common/CountText.h"

namespace quorrin::test {
namespace {

TEST(CountTextTest, OneTakesTheSingularEveryOtherCountThePlural) {
  struct Case {
    std::size_t count;
    const char* text;
  };
  const Case cases[] = {{0, "0 game files"},
                        {1, "1 game file"},
                        {2, "2 game files"},
                        {11, "11 game files"},
                        {21, "21 game files"}};
  for (const Case& c : cases)
    EXPECT_EQ(Counted(c.count, "game file", "game files"), c.text) << c.count;
}

}  // namespace
}  // namespace quorrin::test
