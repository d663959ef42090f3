#include <gtest/gtest.h>
#include <unicode/ucasemap.h>

#include <memory>

#include "common/Errors.h"
#include "handlers/CaseFold.h"
#include "handlers/SplitIndex.h"
#include "handlers/StringPool.h"

namespace quorrin::test {
namespace {

std::string CaseFoldKey(std::string_view text) {
  std::string key;
  CaseFoldKeyInto(text, key);
  return key;
}

// ICU's own Unicode case folding of a UTF-8 text: the reference for the pool's quick path.
std::string IcuCaseFold(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UCaseMap, void (*)(UCaseMap*)> map(
      ucasemap_open("", U_FOLD_CASE_DEFAULT, &status), ucasemap_close);
  std::string folded(text.size() * 3 + 16, '\0');
  const int32_t length =
      ucasemap_utf8FoldCase(map.get(), folded.data(), static_cast<int32_t>(folded.size()),
                            text.data(), static_cast<int32_t>(text.size()), &status);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  folded.resize(static_cast<std::size_t>(length));
  return folded;
}

TEST(TextSplitPoolTest, CaseFoldKeyPoolsLetterCaseVariants) {
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {"Hello", "hELLO", true},
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", true},                // "Été" / "été" in UTF-8
      {"\xD0\x9F\xD0\xA0\xD0\x98", "\xD0\xBF\xD1\x80\xD0\xB8", true},  // Cyrillic "ПРИ" / "при"
      {"Stra\xC3\x9F"
       "e",
       "STRASSE", true},                  // full folding of ß
      {"\xC9t\xE9", "\xE9t\xE9", false},  // Latin-1 bytes are not UTF-8: compared exactly
      {"\xC9T\xE9", "\xC9t\xE9", true},   // ... but their ASCII letters still fold
      {"a", "b", false},
      {"", "", true},
      {"a\nb", "A\nB", true},
      {"Lorem ipsum DOLOR sit amet", "lorem IPSUM dolor SIT AMET", true},  // longer than a word
      {"@[`{@[`{AZaz\x7F", "@[`{@[`{azAZ\x7F", true},
      {"@@@@@@@@@", "`````````", false},  // neighbours of the letters do not fold
      {"[[[[[[[[[", "{{{{{{{{{", false},
      {"\xC3\x89", "\xC3", false},  // a cut UTF-8 sequence is no letter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(CaseFoldKey(c.a) == CaseFoldKey(c.b), c.same);
  }
}

// Every character of two bytes in UTF-8, alone and between ASCII letters, folds as ICU folds it.
TEST(TextSplitPoolTest, QuickFoldAgreesWithIcuForTwoByteCharacters) {
  for (unsigned code = 0x80; code < 0x800; ++code) {
    const std::string character = {static_cast<char>(0xC0 | (code >> 6)),
                                   static_cast<char>(0x80 | (code & 0x3F))};
    for (const std::string& text : {character, "Ab" + character + "Cd" + character}) {
      SCOPED_TRACE(code);
      ASSERT_EQ(CaseFoldKey(text), IcuCaseFold(text));
    }
  }
}

// Letters beyond ASCII at every offset of a text longer than the eight bytes the ASCII pass
// lowers at once, also split across two such words, fold as ICU folds them: among them the
// sharp s, the micro sign, Turkish dotted and dotless i, the Kelvin sign and a letter of four
// bytes, which the quick path leaves to ICU.
TEST(TextSplitPoolTest, QuickFoldAgreesWithIcuAtEveryOffset) {
  const std::string letters[] = {
      "\xC3\x89", "\xC3\xA9", "\xC3\x9F", "\xC2\xB5", "\xC3\x97",     "\xC4\xB0",
      "\xC4\xB1", "\xD0\x97", "\xD1\x8F", "\xD0\x81", "\xE2\x84\xAA", "\xF0\x90\x90\x80",
  };
  const std::string ascii = "HeLLo WoRLD, ZaZ[`@{";
  for (const std::string& letter : letters) {
    for (std::size_t offset = 0; offset <= ascii.size(); ++offset) {
      const std::string text =
          ascii.substr(0, offset) + letter + ascii.substr(offset) + "\xC3\x89T\xC3\xA9" + letter;
      SCOPED_TRACE(text);
      ASSERT_EQ(CaseFoldKey(text), IcuCaseFold(text));
    }
  }
}

// A text of mixed code pages is no UTF-8: only its ASCII letters fold, wherever the bytes of
// the other pages stand and whatever UTF-8 letters stand beside them.
TEST(TextSplitPoolTest, MixedCodePagesFoldTheirAsciiLettersOnly) {
  const std::string pieces[] = {"\xC9", "\xE9", "\xC0\xC1", "\xFF", "\xD0"};
  const std::string ascii =
      "Stra\xC3\x9F"
      "E \xD0\x97\xD0\xB8MA \xC3\x89t\xC3\xA9 AbC";
  for (const std::string& piece : pieces) {
    for (std::size_t offset = 0; offset <= ascii.size(); ++offset) {
      const std::string text = ascii.substr(0, offset) + piece + ascii.substr(offset);
      std::string lowered = text;
      for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
      SCOPED_TRACE(text);
      ASSERT_EQ(CaseFoldKey(text), lowered);
    }
  }
}

TEST(TextSplitPoolTest, PoolKeepsTheFormMetFirst) {
  StringPool pool;
  EXPECT_EQ(pool.Add("Yes"), 0u);
  EXPECT_EQ(pool.Add("No"), 1u);
  EXPECT_EQ(pool.Add("YES"), 0u);
  EXPECT_EQ(pool.Add(""), 2u);
  EXPECT_EQ(pool.Add("no"), 1u);
  EXPECT_EQ(pool.Texts(), (std::vector<std::string>{"Yes", "No", ""}));
}

TEST(TextSplitPoolTest, ManyTextsKeepTheirNumbersAsThePoolGrows) {
  StringPool pool;
  const int kTexts = 5000;
  for (int i = 0; i < kTexts; ++i) ASSERT_EQ(pool.Add("text " + std::to_string(i)), i);
  for (int i = kTexts - 1; i >= 0; --i) ASSERT_EQ(pool.Add("TEXT " + std::to_string(i)), i);
  EXPECT_EQ(pool.Add("text"), static_cast<std::uint32_t>(kTexts));  // a prefix is no match
  EXPECT_EQ(pool.Texts().size(), static_cast<std::size_t>(kTexts) + 1);
  EXPECT_EQ(pool.Texts()[42], "text 42");
}

// Adding a batch looks ahead in the table; the numbers and texts must be those of adding the
// same texts one by one, whatever the batch size and however the table grows in between.
TEST(TextSplitPoolTest, BatchesGiveTheNumbersOfSingleAdds) {
  std::vector<std::string> texts;
  for (int i = 0; i < 30000; ++i) {
    std::string text =
        "Text " + std::to_string(i % 9001) + (i % 3 == 0 ? " \xC3\x89t\xC3\xA9" : "");
    if (i % 5 == 0)
      for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    texts.push_back(text);
  }
  texts.push_back("");
  texts.push_back("STRASSE");
  texts.push_back(
      "Stra\xC3\x9F"
      "e");
  StringPool single;
  std::vector<std::uint32_t> expected;
  for (const std::string& text : texts) expected.push_back(single.Add(text));
  for (std::size_t batch : {std::size_t{1}, std::size_t{3}, std::size_t{4096}, texts.size()}) {
    SCOPED_TRACE(batch);
    StringPool batched;
    std::vector<std::uint32_t> numbers;
    for (std::size_t start = 0; start < texts.size(); start += batch) {
      std::vector<std::string> part(
          texts.begin() + static_cast<std::ptrdiff_t>(start),
          texts.begin() + static_cast<std::ptrdiff_t>(std::min(start + batch, texts.size())));
      batched.AddAll(std::move(part), numbers);
    }
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(batched.Texts(), single.Texts());
  }
}

TEST(TextSplitPoolTest, EscapeRoundTripsEveryText) {
  struct Case {
    std::string text, line;
  } cases[] = {
      {"plain text", "plain text"},
      {"two\nlines", "two\\nlines"},
      {"cr\rlf\r\n", "cr\\rlf\\r\\n"},
      {"back\\slash", "back\\\\slash"},
      {"\\n typed", "\\\\n typed"},
      {"", ""},
      {"\\", "\\\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(EscapePoolText(c.text), c.line);
    EXPECT_EQ(UnescapePoolText(c.line), c.text);
  }
  // A translator's stray backslash stays a backslash.
  EXPECT_EQ(UnescapePoolText("C:\\games\\"), "C:\\games\\");
  EXPECT_EQ(UnescapePoolText("a\\tb"), "a\\tb");
}

TEST(TextSplitPoolTest, StringNumbersAreEightUpperCaseHexDigits) {
  EXPECT_EQ(StringNumberText(0), "00000000");
  EXPECT_EQ(StringNumberText(10), "0000000A");
  EXPECT_EQ(StringNumberText(0xDEADBEEF), "DEADBEEF");
}

TEST(TextSplitPoolTest, IndexSectionsReadAndCheck) {
  const StringList index = {"a.txt", "3", "00000002", "0000000a", " 1 trailing",
                            "b.txt", "0", "c.txt",    "1",        "00000001"};
  std::size_t line = 0;
  auto first = ReadSplitIndexSection(index, "x.idb", line, 11);
  EXPECT_EQ(first.dump_path, "a.txt");
  EXPECT_EQ(first.numbers, (std::vector<std::uint32_t>{2, 10, 1}));
  EXPECT_EQ(line, 5u);
  auto second = ReadSplitIndexSection(index, "x.idb", line, 11);
  EXPECT_TRUE(second.numbers.empty());
  EXPECT_EQ(line, 7u);
  ReadSplitIndexSection(index, "x.idb", line, 11);
  EXPECT_EQ(line, index.size());
}

TEST(TextSplitPoolTest, BadIndexSectionsFailWithTheirLine) {
  struct Case {
    const char* name;
    StringList index;
    std::string message;
  } cases[] = {
      {"count not a number", {"a.txt", "two"}, "'two' is not a valid block count (x.idb, line 2)"},
      {"negative count", {"a.txt", "-1"}, "'-1' is not a valid block count (x.idb, line 2)"},
      {"no hex number",
       {"a.txt", "2", "00000000", "zz"},
       "No string number in 'zz' (x.idb, line 4)"},
      {"empty number line", {"a.txt", "1", ""}, "No string number in '' (x.idb, line 3)"},
      {"beyond the pool",
       {"a.txt", "1", "00000003"},
       "String number 00000003 is beyond the string pool of 3 texts (x.idb, line 3)"},
      {"huge number",
       {"a.txt", "1", "FFFFFFFFFFFFFFFFFFFF"},
       "String number FFFFFFFFFFFFFFFFFFFF is beyond the string pool of 3 texts (x.idb, line 3)"},
      {"ends early", {"a.txt", "3", "00000000"}, "List index out of bounds (3): x.idb ends early"},
      {"no count line", {"a.txt"}, "List index out of bounds (1): x.idb ends early"},
      {"huge count",
       {"a.txt", "99999999999999999999999"},
       "List index out of bounds (2): x.idb ends early"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t line = 0;
    try {
      ReadSplitIndexSection(c.index, "x.idb", line, 3);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace quorrin::test
