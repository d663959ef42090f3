/*
 * Checks the parts of TTextObject that need little or no file work. These are the defaults of a
 * fresh object and its behaviour before any New, the fixed marker strings, the length rule driven
 * by AsciiZ and TextAlign, the two blank-removing helpers, and what New resets. The one test that
 * reads a file shows that New(omWrite) empties the message list left by an INI read, whatever
 * style is set at that moment.
 */
#include <gtest/gtest.h>

#include "support/TestFiles.h"
#include "textobject/Textobject.h"

namespace quorrin {
namespace {

TEST(TextObjectCore, FreshObjectDefaults) {
  TTextObject object;
  EXPECT_EQ(object.TextStyle, BlanshStyle);
  EXPECT_EQ(object.TextType, ttIndexed);
  EXPECT_EQ(object.TextAlign, 1);
  EXPECT_FALSE(object.NoErrors || object.AsciiZ || object.CRC || object.SingleLine ||
               object.ClearBounds || object.LinuxFormat);
  EXPECT_EQ(object.Count, 0);
  EXPECT_EQ(object.Status(), 0u);
  EXPECT_EQ(object.OpenMode(), omRead);
  EXPECT_TRUE(object.FileName.empty());
  EXPECT_EQ(object.GetPosition(), 0);
  EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
}

TEST(TextObjectCore, FreshObjectInIniStyle) {
  TTextObject object;
  object.TextStyle = IniStyle;
  EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
  // A fresh INI object reports a size of 0, while after New(omWrite) it reports -1.
  EXPECT_EQ(object.GetSize(), 0);
  EXPECT_EQ(object.GetPosition(), 0);
  test::TempDir dir;
  object.FileName = dir / "dump.txt";
  object.Write("a");  // read mode until New(omWrite)
  // No file is created, because the object is still in read mode.
  EXPECT_FALSE(std::filesystem::exists(object.FileName));
  EXPECT_EQ(object.Count, 0);
}

TEST(TextObjectCore, MarkerTexts) {
  EXPECT_STREQ(OutOfTextMark, "#OUT_OF_TEXT#");
  EXPECT_STREQ(NoTextMark, "#NO_TEXT#");
  EXPECT_EQ(std::string(SeparatorRule), std::string(31, '_'));
  EXPECT_STREQ(HeaderMark, "#H#E#A#D#E#R#");
  EXPECT_STREQ(EndMark, "#E#N#D#");
}

struct LengthCase {
  bool ascii_z;
  int align;
  int expected;
};

TEST(TextObjectCore, GetStringLength) {
  // "hello" has 5 bytes and AsciiZ adds one. TextAlign 4 rounds up to 8, while 0 and 1 leave the
  // length as it is, and 6 is already a multiple of 3.
  const LengthCase cases[] = {{false, 1, 5}, {true, 1, 6},  {true, 4, 8},
                              {false, 0, 5}, {false, 4, 8}, {true, 3, 6}};
  for (const auto& c : cases) {
    TTextObject object;
    object.AsciiZ = c.ascii_z;
    object.TextAlign = c.align;
    EXPECT_EQ(object.GetStringLength("hello"), c.expected)
        << "AsciiZ " << c.ascii_z << " TextAlign " << c.align;
  }
  TTextObject object;
  object.AsciiZ = true;
  object.TextAlign = 4;
  // The empty string counts 1 for the terminator, which rounds up to 4.
  EXPECT_EQ(object.GetStringLength(""), 4);
}

TEST(TextObjectCore, ClearStringRemovesOnlyBlanks) {
  // Only spaces are removed, anywhere in the string. Tabs stay.
  EXPECT_EQ(TTextObject::ClearString(" a b\tc "), "ab\tc");
  EXPECT_EQ(TTextObject::ClearString(""), "");
  EXPECT_EQ(TTextObject::ClearString("   "), "");
}

TEST(TextObjectCore, EraseSpace) {
  TTextObject object;
  const std::string text = " \t a b \t";
  // Without ClearBounds the text is returned unchanged. With it, spaces and tabs are trimmed at
  // both ends only, and the inner space stays.
  EXPECT_EQ(object.EraseSpace(text), text);
  object.ClearBounds = true;
  EXPECT_EQ(object.EraseSpace(text), "a b");
  EXPECT_EQ(object.EraseSpace(" \t \t"), "");
  EXPECT_EQ(object.EraseSpace(""), "");
  EXPECT_EQ(object.EraseSpace("x"), "x");
}

TEST(TextObjectCore, NewEmptiesMessagesInEitherStyle) {
  test::TempDir dir;
  for (TObjectStyle style : {BlanshStyle, IniStyle}) {
    TTextObject object;
    object.TextStyle = style;
    object.FileName = dir / "gap.txt";
    test::WriteFile(object.FileName, "[0x00000001]\r\nx\r\n");
    // The file is always read in INI style so that the missing block 0 produces a message. The
    // style under test is then restored before New(omWrite).
    object.TextStyle = IniStyle;
    object.New(omRead);  // the gap before block 1 leaves a message
    ASSERT_EQ(object.Messages().size(), 1u);
    object.TextStyle = style;
    object.New(omWrite);
    EXPECT_TRUE(object.Messages().empty()) << "style " << int(style);
  }
}

TEST(TextObjectCore, NewInBlankFormReturnsZero) {
  TTextObject object;
  // In blank style a Write on an object without a file name leaves nothing for the later New to
  // report.
  object.Write("a");
  EXPECT_EQ(object.New(omRead), 0);
  EXPECT_TRUE(object.Lines().empty());
  EXPECT_EQ(object.Count, 0);
}

}  // namespace
}  // namespace quorrin
