#include "common/CharText.h"

#include <gtest/gtest.h>

#include <string>

namespace quorrin {
namespace {

TEST(CharText, AsciiLowerChangesOnlyTheAsciiCapitals) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const char expected = b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : c;
    EXPECT_EQ(AsciiLower(c), expected) << b;
  }
}

TEST(CharText, AsciiLoweredAndAsciiEqualIgnoringCase) {
  const struct {
    std::string text, lowered;
  } cases[] = {
      {"", ""},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"},
      {"@[`{09_", "@[`{09_"},  // the neighbours of the letters stay
      {"Text/Plain; CHARSET=UTF-8", "text/plain; charset=utf-8"},
      // Bytes from 0x80 up, UTF-8 and code pages alike, are never touched.
      {"\xC3\x84\xC3\xA4\xD0\x96", "\xC3\x84\xC3\xA4\xD0\x96"},
      {"\xC0\xC1\xDA\xE0\xFF", "\xC0\xC1\xDA\xE0\xFF"},
      {"\xD0\x9A"
       "A.DAT",
       "\xD0\x9A"
       "a.dat"},
      {std::string("N\0UL", 4), std::string("n\0ul", 4)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AsciiLowered(c.text), c.lowered) << c.text;
    EXPECT_TRUE(AsciiEqualIgnoringCase(c.text, c.lowered)) << c.text;
    EXPECT_TRUE(AsciiEqualIgnoringCase(c.lowered, c.text)) << c.text;
  }
}

TEST(CharText, AsciiEqualIgnoringCaseTellsDifferentTexts) {
  const struct {
    std::string a, b;
  } cases[] = {
      {".tga", ".TG"},           // lengths differ
      {"@", "`"},                // 0x40 and 0x60 are no letters
      {"[", "{"},                // nor 0x5B and 0x7B
      {"\xC3\x84", "\xC3\xA4"},  // Ä and ä in UTF-8: beyond ASCII
      {"\xC4", "\xE4"},          // Ä and ä in a Latin code page
      {"\xD0\x96", "\xD0\xB6"},  // Ж and ж
      {std::string("a\0", 2), "a "},
  };
  for (const auto& c : cases) EXPECT_FALSE(AsciiEqualIgnoringCase(c.a, c.b)) << c.a;
}

}  // namespace
}  // namespace quorrin
