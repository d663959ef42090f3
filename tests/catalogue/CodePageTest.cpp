/*
 * Tests CodePage, which turns game text bytes in a named encoding into UTF-8 and back, turns them
 * into UTF-16 for display, and maps encoding names to one canonical name. The strict conversions,
 * ToUtf8 and FromUtf8, throw Error with a message that names the encoding and the label the caller
 * passed for the text. ToUtf16Shown never throws; it substitutes for bytes it cannot map. Each
 * case builds its own CodePage and checks exact bytes or exact message text.
 */
#include "handlers/CodePage.h"

#include <gtest/gtest.h>

#include "common/Errors.h"

namespace quorrin {
namespace {

// One game text as bytes in encoding and as UTF-8; the invalid cases leave utf8 empty because only
// ToUtf8 runs on them.
struct Sample {
  const char* encoding;
  std::string game;
  std::string utf8;
};

// The last row checks that newlines, quotes and backslashes pass through unchanged, so conversion
// does no escaping of its own.
const Sample kSamples[] = {
    {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
    {"windows-1252", "Caf\xE9 \x80", "Café €"},
    {"shift_jis", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", "こんにちは"},
    {"gbk", "\xC4\xE3\xBA\xC3", "你好"},
    {"UTF-8",
     "Gr\xC3\xBC\xC3\x9F"
     "e",
     "Grüße"},
    {"windows-1252", "line\nbreak \"quoted\" back\\slash", "line\nbreak \"quoted\" back\\slash"},
};

// Both directions must match exactly, so ToUtf8 followed by FromUtf8 gives back the original
// bytes.
TEST(CodePage, ConvertsGameTextsBothWaysExactly) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.encoding);
    const CodePage code_page(sample.encoding);
    EXPECT_EQ(code_page.ToUtf8(sample.game, "text"), sample.utf8);
    EXPECT_EQ(code_page.FromUtf8(sample.utf8, "text"), sample.game);
  }
}

TEST(CodePage, BytesThatAreNoTextOfTheCodePageAreErrorsNamingTheText) {
  const Sample invalid[] = {
      {"gbk", "cut \x81", ""}, {"UTF-8", "\xED\xA0\x80", ""}, {"shift_jis", "cut \x82", ""},
      {"UTF-8", "\xFF", ""},   {"UTF-8", "\xC3", ""},
  };
  for (const Sample& sample : invalid) {
    SCOPED_TRACE(sample.encoding);
    const CodePage code_page(sample.encoding);
    try {
      code_page.ToUtf8(sample.game, "talk.txt:3 (dump)");
      ADD_FAILURE() << "converted";
    } catch (const Error& error) {
      // Equality, not a search: the message is exactly "Text not valid in <encoding>: " followed
      // by the label, with nothing after it.
      EXPECT_EQ(std::string(error.what()),
                std::string("Text not valid in ") + sample.encoding + ": talk.txt:3 (dump)");
    }
  }
}

// Each bad UTF-8 byte becomes one U+FFFD: "Men\xFC" gives "Men" and one U+FFFD, and "a\xFF\xFE b"
// gives two. A UTF-16LE input of 4 bytes gives 2 units, and an empty text gives an empty result.
TEST(CodePage, ShownTextsReplaceWhatHasNoMappingAndGoOn) {
  const struct {
    const char* encoding;
    std::string game;
    std::u16string shown;
  } cases[] = {
      {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", u"Привет"},
      {"windows-1252", "Caf\xE9 \x80", u"Café €"},
      {"shift_jis", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", u"こんにちは"},
      {"UTF-8", "Men\xC3\xBC", u"Menü"},
      {"UTF-8", "Men\xFC", u"Men\uFFFD"},
      {"UTF-8", "a\xFF\xFE b", u"a\uFFFD\uFFFD b"},
      // ICU gives a code page with a substitute of its own that one: SUB in Shift_JIS.
      {"shift_jis", "cut \x82", u"cut \x1A"},
      {"UTF-16LE", std::string("h\0i\0", 4), u"hi"},
      {"windows-1252", "", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    const CodePage code_page(c.encoding);
    EXPECT_EQ(code_page.ToUtf16Shown(c.game), c.shown);
    // The converter is kept between calls: nothing of the last text reaches the next.
    EXPECT_EQ(code_page.ToUtf16Shown(c.game), c.shown);
  }
}

TEST(CodePage, CharactersTheCodePageLacksAreNamedWithTheirNumber) {
  const struct {
    const char* encoding;
    std::string utf8;
    std::string named;
  } cases[] = {
      {"windows-1252", "Ok Жук", "U+0416 'Ж'"},
      {"windows-1251", "Caf\xC3\xA9", "U+00E9 'é'"},
      {"shift_jis", "a😀", "U+1F600 '😀'"},
      {"windows-1252", "snow \xE2\x98\x83", "U+2603 '\xE2\x98\x83'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    const CodePage code_page(c.encoding);
    try {
      code_page.FromUtf8(c.utf8, "menu.txt:2");
      ADD_FAILURE() << "converted";
    } catch (const Error& error) {
      const std::string text = error.what();
      // Checked by find, so the message may hold more around this part; the code point has at
      // least four hex digits, five for U+1F600.
      EXPECT_NE(text.find("Character " + c.named + " cannot be written in " + c.encoding +
                          ": menu.txt:2"),
                std::string::npos)
          << text;
    }
  }
}

TEST(CodePage, TextThatIsNoUtf8IsAnError) {
  const CodePage code_page("windows-1252");
  // Input that is not UTF-8 at all throws too, not only characters the code page lacks.
  EXPECT_THROW(code_page.FromUtf8("\xFF\xFE", "x"), Error);
}

TEST(CodePage, UnknownNamesAreErrorsNamingThem) {
  // For the empty name, find(name) always matches, so only the "Unknown encoding: " prefix is
  // really tested there.
  for (const std::string name : {"no-such-code-page", ""}) {
    try {
      CodePage code_page(name);
      ADD_FAILURE() << name;
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()).rfind("Unknown encoding: ", 0), 0u) << error.what();
      EXPECT_NE(std::string(error.what()).find(name), std::string::npos);
    }
  }
}

TEST(CodePage, AliasesShareOneCanonicalName) {
  EXPECT_EQ(CodePage("windows-1252").CanonicalName(), CodePage("cp1252").CanonicalName());
  EXPECT_EQ(CanonicalEncodingName("utf8"), "UTF-8");
  EXPECT_NE(CodePage("windows-1252").CanonicalName(), CodePage("windows-1251").CanonicalName());
  // CanonicalEncodingName returns an empty string for an unknown name, whereas the CodePage
  // constructor throws.
  EXPECT_EQ(CanonicalEncodingName("no-such-code-page"), "");
}

}  // namespace
}  // namespace quorrin
