// JSON strings of 8-bit names: valid UTF-8 kept, every other byte as a lone low surrogate.
#include "JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace quorrin::cli {
namespace {

TEST(JsonText, KeepsUtf8AndEscapesEveryOtherByte) {
  struct Case {
    const char* what;
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"plain", "a b.tga", R"("a b.tga")"},
      {"quote and backslash", "gfx\\\"x\"", R"("gfx\\\"x\"")"},
      {"control characters", "\t\n\r\x01\x7F", R"("\t\n\r\u0001\u007F")"},
      {"two-byte UTF-8", "\xC3\xA9", "\"\xC3\xA9\""},
      {"four-byte UTF-8", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"a code-page byte", "t\xE9te", R"("t\uDCE9te")"},
      {"overlong form", "\xC0\x80", R"("\uDCC0\uDC80")"},
      {"overlong three bytes", "\xE0\x80\xAF", R"("\uDCE0\uDC80\uDCAF")"},
      {"encoded surrogate", "\xED\xA0\x80", R"("\uDCED\uDCA0\uDC80")"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", R"("\uDCF4\uDC90\uDC80\uDC80")"},
      {"sequence cut at the end", "a\xE2\x82", R"("a\uDCE2\uDC82")"},
      {"lone continuation byte", "\x80x", R"("\uDC80x")"},
      {"lead byte before ASCII", "\xC3x", R"("\uDCC3x")"},
  };
  for (const Case& c : cases) {
    // Starting from "[" shows that AppendJsonString appends to the text already there rather than
    // replacing it.
    std::string out = "[";
    AppendJsonString(out, c.text);
    EXPECT_EQ(out, "[" + c.json) << c.what;
  }
}

}  // namespace
}  // namespace quorrin::cli
