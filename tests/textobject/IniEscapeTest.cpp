// Texts that hold "[0x", which the loader would otherwise take for the head of a further block.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestFiles.h"
#include "textobject/IniBlock.h"
#include "textobject/IniTestSupport.h"

namespace quorrin {
namespace {

using test::Block;

class IniEscape : public ::testing::Test {
 protected:
  std::vector<std::string> RoundTrip(const std::vector<std::string>& texts, bool linux_format) {
    // Writing no block leaves a file alone, so start from none.
    std::filesystem::remove(path);
    TTextObject writer = test::MainWindowTextObject(path);
    writer.New(omWrite);
    for (const auto& text : texts) writer.Write(text, nullptr);
    TTextObject reader = test::MainWindowTextObject(path);
    reader.LinuxFormat = linux_format;
    reader.New(omRead);
    std::vector<std::string> read;
    for (int i = 0; i < reader.Count; ++i) read.push_back(reader.Read());
    EXPECT_EQ(reader.Read(), "#OUT_OF_TEXT#");
    return read;
  }

  test::TempDir dir;
  std::string path = dir / "dump.txt";
};

TEST_F(IniEscape, TextsHoldingHeadsComeBackAsWritten) {
  const std::vector<std::string> cases[] = {
      {"Error [0xFF] occurred"},
      {"[0x]"},
      {"[0x00000001]", "next"},
      {"a\n[0x00000001]\nb", "[0x00000000]"},
      {"[0x", "0x00000001", "\\[0x", "\\\\[0x1]", "[0x[0x"},
      {"ends with a backslash\\", "[0x00000002]"},
      {"\\", "[0x"},
  };
  for (const auto& texts : cases) {
    SCOPED_TRACE(texts.front());
    EXPECT_EQ(RoundTrip(texts, true), texts);
  }
}

// Only "[0x" gets a backslash in front; everything else is written as before.
TEST_F(IniEscape, WriterEscapesOnlyHeadsInsideTexts) {
  RoundTrip({"Error [0xFF]", "back\\slash 0x00000001 [0", "\\[0x"}, true);
  EXPECT_EQ(test::ReadFile(path), Block(0, "Error \\[0xFF]") +
                                      Block(1, "back\\slash 0x00000001 [0") + Block(2, "\\\\[0x"));
}

TEST_F(IniEscape, EscapeAndUnescapeAreInverse) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"[0x", "\\[0x"},
      {"a[0xb[0x", "a\\[0xb\\[0x"},
      {"\\[0x", "\\\\[0x"},
      {"[0\\x", "[0\\x"},
      {"\\", "\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EscapeDumpText(c.text), c.escaped);
    EXPECT_EQ(UnescapeDumpText(c.escaped), c.text);
  }
}

// A dump without "\[0x" reads as it always did: a bare "[0x" in a text is still a head.
TEST_F(IniEscape, UnescapedHeadInAHandMadeDumpStillStartsABlock) {
  test::WriteFile(path, Block(0, "x [0x00000001] y") + Block(1, "z"));
  TTextObject reader = test::MainWindowTextObject(path);
  reader.New(omRead);
  EXPECT_EQ(reader.Count, 3);
}

TEST_F(IniEscape, SizesCountTheTextsAsRead) {
  RoundTrip({"[0x1]", "a"}, true);
  TTextObject reader = test::MainWindowTextObject(path);
  reader.AsciiZ = false;
  reader.New(omRead);
  EXPECT_EQ(reader.GetCurrentLength(), 5);
  EXPECT_EQ(reader.GetSize(), 6);
}

std::string RandomText(std::mt19937& random, bool with_cr_lf) {
  const char* pieces[] = {"[0x", "0x",       "\r",           "\n",         "\\", "[",  "]", "a",
                          "FF",  "00000001", "[0x00000001]", "0x00000002", "#",  "\"", " "};
  std::string text;
  const int count = std::uniform_int_distribution<int>(0, 12)(random);
  for (int i = 0; i < count; ++i)
    text += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
  if (!with_cr_lf) {
    // Script strings never hold CR LF: that ends a script line.
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  }
  return text;
}

// Any text without a zero byte comes back byte for byte when lines are returned as written;
// with LF line ends (the program's setting) any text without CR LF does, as every script
// string is.
TEST_F(IniEscape, RandomTextsRoundTrip) {
  std::mt19937 random(20260111);
  for (int round = 0; round < 600; ++round) {
    const bool linux_format = round % 2 == 0;
    std::vector<std::string> texts;
    const int count = std::uniform_int_distribution<int>(0, 6)(random);
    for (int i = 0; i < count; ++i) texts.push_back(RandomText(random, !linux_format));
    ASSERT_EQ(RoundTrip(texts, linux_format), texts) << "round " << round;
  }
}

TEST(IniBlockKeyTest, EveryNumberAsPrintfWouldPrintIt) {
  for (std::uint32_t number : {0u, 1u, 9u, 10u, 0xABCDEFu, 0x10000000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    char expected[16];
    std::snprintf(expected, sizeof expected, "0x%08X", number);
    EXPECT_EQ(IniBlockKey(number), expected);
  }
}

}  // namespace
}  // namespace quorrin
