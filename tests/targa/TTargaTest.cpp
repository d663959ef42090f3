/*
 * Unit tests of TTarga that build TGA bytes with the support helpers, write them into a temporary
 * directory, load them and compare scan lines, header bytes and saved files. The helpers Row,
 * HeaderText and LoadMessage turn a scan line, the raw header and a thrown Error into strings, so
 * every case compares plain text. The cases cover the defaults, row order by the descriptor's
 * origin bit, pixel formats by depth and 16-bit layout, and depth changes with and without
 * ResetImage. They also cover the red and blue swap, refused loads that must leave the component
 * as it was, failing saves, resizing, and loading from memory as from a file.
 */
#include "TTarga.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"
#include "support/TgaBytes.h"

namespace quorrin {
namespace {

using test::PatternBytes;
using test::ReadFile;
using test::TempDir;
using test::TgaFooterBytes;
using test::TgaHeader;
using test::TgaHeaderBytes;
using test::WriteFile;

// Gives one scan line as a string of width times bytes-per-pixel bytes at the current depth, for
// example 3 pixels at 24 bits give 9 bytes. It gives an empty string when GetScanLine returns
// null, as the tests expect for a row outside the picture or when there is no image.
std::string Row(TTarga& targa, int row) {
  const std::uint8_t* line = targa.GetScanLine(row);
  if (!line) return {};
  const auto bytes = static_cast<std::size_t>(targa.Width()) *
                     static_cast<std::size_t>(TTarga::BytesPerPixel(targa.GetDepth()));
  return std::string(reinterpret_cast<const char*>(line), bytes);
}

// Copies the raw header bytes, so a test can check that a refused load left them exactly as they
// were.
std::string HeaderText(const TTarga& targa) {
  return std::string(reinterpret_cast<const char*>(targa.Header().data()), targa.Header().size());
}

// Turns a load into one string: the text of a thrown Error, or "(no error)" when the load
// succeeds, so expected failures and successes compare alike.
std::string LoadMessage(TTarga& targa, const std::string& path) {
  try {
    targa.LoadFromFile(path);
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

// A new component already carries 256 x 256 at 32 bits in its header but holds no pixels until
// Reset, a load or a depth change creates them.
TEST(TTargaTest, NewComponentHasHeaderAndFooterButNoImage) {
  TTarga targa;
  EXPECT_EQ(targa.Width(), 256);
  EXPECT_EQ(targa.Height(), 256);
  EXPECT_EQ(targa.ColorDepth(), 32);
  EXPECT_FALSE(targa.ResetImage);
  EXPECT_FALSE(targa.BottomUp());
  EXPECT_EQ(targa.Image(), nullptr);
  EXPECT_EQ(targa.GetScanLine(0), nullptr);
  targa.ReverseColors();  // nothing to do, nothing to break
  EXPECT_EQ(targa.Image(), nullptr);
}

TEST(TTargaTest, NewImageSavedAtOnceIsBlack256By256At32Bits) {
  TempDir dir;
  TTarga targa;
  targa.Reset();
  targa.SaveToFile(dir / "new.tga");

  const std::string file = ReadFile(dir / "new.tga");
  // 18 header bytes, 256 x 256 x 4 = 262144 pixel bytes and the 26-byte footer add up to 262188.
  ASSERT_EQ(file.size(), 262188u);
  EXPECT_EQ(file.substr(0, 18), TgaHeaderBytes({256, 256, 32, 32}));
  EXPECT_EQ(file.substr(18, 256 * 1024), std::string(256 * 1024, '\0'));
  EXPECT_EQ(file.substr(18 + 256 * 1024), TgaFooterBytes());
}

// One instance of the row-order test: the descriptor byte written into the header, and whether the
// rows are expected bottom row first.
struct RowOrderCase {
  int descriptor;
  bool bottom_up;
};

class TTargaRowOrderTest : public ::testing::TestWithParam<RowOrderCase> {};

// The origin bit (0x20) decides: files from other programs with descriptor 0 are bottom row
// first too, and every descriptor is written back as it came, so orientation and alpha bits
// survive a load and save.
TEST_P(TTargaRowOrderTest, RowsLandInPictureOrderAndGoBackInFileOrder) {
  const RowOrderCase c = GetParam();
  TempDir dir;
  // 3 rows of 2 pixels at 4 bytes each, so every file row is 8 bytes.
  const std::string rows = PatternBytes(3 * 2 * 4);
  const std::string bytes = TgaHeaderBytes({2, 3, 32, c.descriptor}) + rows + TgaFooterBytes();
  WriteFile(dir / "in.tga", bytes);

  TTarga targa;
  targa.LoadFromFile(dir / "in.tga");
  EXPECT_EQ(targa.BottomUp(), c.bottom_up);
  for (int file_row = 0; file_row < 3; ++file_row) {
    // With the origin bit clear the first file row is the bottom picture row: file row 0 of 3
    // lands in picture row 2.
    const int picture_row = c.bottom_up ? 2 - file_row : file_row;
    EXPECT_EQ(Row(targa, picture_row), rows.substr(file_row * 8, 8)) << "file row " << file_row;
  }

  targa.SaveToFile(dir / "out.tga");
  // The whole file, descriptor and footer included, must come back unchanged.
  EXPECT_EQ(ReadFile(dir / "out.tga"), bytes);
}

// Descriptors 8 and 0 lack the 0x20 origin bit, while 32 and 40 have it; 8 and 40 also carry 8 in
// the low four bits.
INSTANTIATE_TEST_SUITE_P(Descriptors, TTargaRowOrderTest,
                         ::testing::Values(RowOrderCase{8, true}, RowOrderCase{0, true},
                                           RowOrderCase{32, false}, RowOrderCase{40, false}),
                         [](const auto& info) {
                           return "Descriptor" + std::to_string(info.param.descriptor);
                         });

TEST(TTargaTest, TwentyFourBitThreeByTwoReadsNineBytesPerRow) {
  TempDir dir;
  const std::string first = "\x01\x02\x03\x04\x05\x06\x07\x08\x09";
  const std::string second = "\x11\x12\x13\x14\x15\x16\x17\x18\x19";
  for (int descriptor : {32, 8}) {
    WriteFile(dir / "in.tga",
              TgaHeaderBytes({3, 2, 24, descriptor}) + first + second + TgaFooterBytes());
    TTarga targa;
    targa.LoadFromFile(dir / "in.tga");
    ASSERT_NE(targa.Image(), nullptr);
    // 24-bit pixels are held as BGR888, so a scan line is the file's three bytes per pixel,
    // unchanged.
    EXPECT_EQ(targa.Image()->format(), QImage::Format_BGR888);
    EXPECT_EQ(Row(targa, 0), descriptor == 32 ? first : second) << descriptor;
    EXPECT_EQ(Row(targa, 1), descriptor == 32 ? second : first) << descriptor;
    // Rows 2 and -1 lie outside a two-row picture, so both give null.
    EXPECT_EQ(targa.GetScanLine(2), nullptr);
    EXPECT_EQ(targa.GetScanLine(-1), nullptr);
  }
}

TEST(TTargaTest, PixelFormatsFollowTheDepth) {
  // Each depth comes with the 16-bit layout set before it and the image format expected; the
  // layout decides the format only at 16 bits, while 15 bits give RGB555 either way.
  const struct {
    int depth;
    tga::Layout16 layout;
    QImage::Format format;
  } cases[] = {{15, tga::Layout16::kA1R5G5B5, QImage::Format_RGB555},
               {16, tga::Layout16::kA1R5G5B5, QImage::Format_RGB555},
               {16, tga::Layout16::kR5G6B5, QImage::Format_RGB16},
               {24, tga::Layout16::kA1R5G5B5, QImage::Format_BGR888},
               {32, tga::Layout16::kA1R5G5B5, QImage::Format_RGB32}};
  for (const auto& c : cases) {
    TTarga targa;
    // The layout is set first so that SetDepth builds the image in it; on a component without an
    // image, SetDepth alone creates one 256 pixels wide.
    targa.SetLayout16(c.layout);
    targa.SetDepth(static_cast<std::uint16_t>(c.depth));
    ASSERT_NE(targa.Image(), nullptr);
    EXPECT_EQ(targa.Image()->format(), c.format) << c.depth;
    EXPECT_EQ(targa.Image()->width(), 256);
  }
}

// The same pixel bytes read in the other 16-bit layout: the bytes stay, the colours change.
TEST(TTargaTest, ChangingTheSixteenBitLayoutReadsTheBytesAnew) {
  TempDir dir;
  const std::string pixel("\x1F\x7C", 2);  // 0x7C1F: 5-5-5 magenta; 5-6-5 green and blue
  WriteFile(dir / "in.tga", TgaHeaderBytes({1, 1, 16, 33}) + pixel);
  TTarga targa;
  targa.LoadFromFile(dir / "in.tga");
  EXPECT_EQ(targa.Image()->pixel(0, 0), qRgb(255, 0, 255));
  targa.SetLayout16(tga::Layout16::kR5G6B5);
  EXPECT_EQ(targa.Image()->format(), QImage::Format_RGB16);
  // Read as 5-6-5, the word holds red 15 of 31, green 32 of 63 and blue 31 of 31, which the
  // expected 123, 130 and 255 reflect.
  EXPECT_EQ(targa.Image()->pixel(0, 0), qRgb(123, 130, 255));
  // Only the reading changes; the stored bytes stay as loaded.
  EXPECT_EQ(Row(targa, 0), pixel);
}

// Pattern pixels of 5 x 3 at every supported depth, bottom row first (8) and top row first (32),
// must save back to the identical file.
TEST(TTargaTest, LoadAndSaveIsByteExactForEveryDepth) {
  TempDir dir;
  for (int depth : {15, 16, 24, 32}) {
    for (int descriptor : {8, 32}) {
      const std::string bytes = TgaHeaderBytes({5, 3, depth, descriptor}) +
                                PatternBytes(5 * 3 * TTarga::BytesPerPixel(depth), depth) +
                                TgaFooterBytes();
      WriteFile(dir / "in.tga", bytes);
      TTarga targa;
      targa.LoadFromFile(dir / "in.tga");
      targa.SaveToFile(dir / "out.tga");
      EXPECT_EQ(ReadFile(dir / "out.tga"), bytes) << depth << " bits, descriptor " << descriptor;
    }
  }
}

TEST(TTargaTest, HeaderFieldsAndIdFieldSurviveLoadAndSave) {
  TempDir dir;
  // Across this file a TgaHeader is given width, height, depth and descriptor, with an optional
  // fifth value for the image type.
  TgaHeader header{2, 1, 24, 32};
  header.id_length = 4;
  header.x_origin = 0x1234;
  header.y_origin = 0x0BCD;
  std::string head = TgaHeaderBytes(header);
  head[3] = 7;  // first colour map entry and entry size, meaningless without a colour map
  head[7] = 16;
  // The four ID bytes sit between the header and the rows; 2 x 1 pixels at 24 bits are the 6
  // pattern bytes after them.
  const std::string bytes = head + "ID!\x7F" + PatternBytes(6) + TgaFooterBytes();
  WriteFile(dir / "in.tga", bytes);

  TTarga targa;
  targa.LoadFromFile(dir / "in.tga");
  EXPECT_EQ(targa.ImageId(), "ID!\x7F");
  EXPECT_EQ(Row(targa, 0), PatternBytes(6));  // the ID is not taken for pixels
  targa.SaveToFile(dir / "out.tga");
  EXPECT_EQ(ReadFile(dir / "out.tga"), bytes);
}

TEST(TTargaTest, DepthKeepsOnlyItsLowByte) {
  TempDir dir;
  TTarga targa;
  // 256 is 0x100; only its low byte, 0, is kept, and depth 0 is accepted with an image still
  // present.
  targa.SetDepth(256);
  EXPECT_EQ(targa.ColorDepth(), 0);
  ASSERT_NE(targa.Image(), nullptr);
  targa.SaveToFile(dir / "zero.tga");
  const std::string file = ReadFile(dir / "zero.tga");
  ASSERT_EQ(file.size(), 18u + 26u);  // no pixel bytes at depth 0
  // Byte 16 of the header is the depth, written as 0.
  EXPECT_EQ(file[16], '\0');

  // Loading a depth-0 file reads no pixel bytes either.
  WriteFile(dir / "in.tga", TgaHeaderBytes({2, 2, 0, 32}) + TgaFooterBytes());
  TTarga loaded;
  loaded.LoadFromFile(dir / "in.tga");
  EXPECT_EQ(loaded.ColorDepth(), 0);
  loaded.SaveToFile(dir / "out.tga");
  EXPECT_EQ(ReadFile(dir / "out.tga"), ReadFile(dir / "in.tga"));
}

TEST(TTargaTest, UnsupportedDepthIsRefusedAndChangesNothing) {
  TTarga targa;
  targa.SetDepth(24);
  const QImage* before = targa.Image();
  // 17 and 40 are refused outright; 0x108 keeps its low byte 8, which is also refused, so the
  // message names 8.
  for (int depth : {8, 17, 40, 0x108}) {
    try {
      targa.SetDepth(static_cast<std::uint16_t>(depth));
      ADD_FAILURE() << depth << " accepted";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()),
                "Unsupported TGA colour depth " + std::to_string(depth & 0xFF));
    }
    // A refused depth leaves the depth, the image pointer and its format as they were.
    EXPECT_EQ(targa.ColorDepth(), 24);
    EXPECT_EQ(targa.Image(), before);
    EXPECT_EQ(targa.Image()->format(), QImage::Format_BGR888);
  }
}

// One 32-bit pixel with channels that every conversion keeps exactly (multiples of 8).
void LoadOnePixel(TTarga& targa, TempDir& dir) {
  // The pixel bytes in file order are blue 8, green 20, red 24 and alpha 255.
  WriteFile(dir / "pixel.tga",
            TgaHeaderBytes({1, 1, 32, 32}) + std::string("\x08\x14\x18\xFF", 4) + TgaFooterBytes());
  targa.LoadFromFile(dir / "pixel.tga");
}

TEST(TTargaTest, ResetImageCarriesThePictureIntoTheNewDepth) {
  TempDir dir;
  TTarga targa;
  LoadOnePixel(targa, dir);
  // With ResetImage set, SetDepth converts the picture it holds instead of starting a blank one.
  targa.ResetImage = true;
  targa.SetDepth(24);
  // Going down to 24 bits keeps blue, green and red and drops the alpha byte.
  EXPECT_EQ(Row(targa, 0), std::string("\x08\x14\x18", 3));

  // Gives a 16-bit pixel as two bytes, low byte first, the order in which the scan line holds it.
  auto word = [](int w) {
    return std::string({static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)});
  };
  // 5-5-5, opaque: blue 8 -> 1, green 20 -> 2, red 24 -> 3, the attribute bit set.
  targa.SetDepth(16);
  EXPECT_EQ(Row(targa, 0), word(0x8000 | (3 << 10) | (2 << 5) | 1));
  // A second component, because 5-6-5 must be chosen before the conversion to 16 bits takes place.
  TTarga games;
  LoadOnePixel(games, dir);
  games.ResetImage = true;
  games.SetLayout16(tga::Layout16::kR5G6B5);
  games.SetDepth(16);  // 5-6-5: blue 8 -> 1, green 20 -> 5, red 24 -> 3
  EXPECT_EQ(Row(games, 0), word((3 << 11) | (5 << 5) | 1));
}

// The low four bits of the descriptor count the attribute (alpha) bits of a pixel: a new depth
// gives its own count; the origin bits stay.
TEST(TTargaTest, NewDepthGivesItsAttributeBits) {
  // from is the depth of the loaded file, descriptor its descriptor byte, to the new depth, and
  // expected the descriptor byte saved after the change.
  const struct {
    int from;
    int descriptor;
    int to;
    tga::Layout16 layout;
    int expected;
  } cases[] = {
      {32, 0x28, 24, tga::Layout16::kA1R5G5B5, 0x20},
      {24, 0x00, 32, tga::Layout16::kA1R5G5B5, 0x08},
      {24, 0x10, 16, tga::Layout16::kA1R5G5B5, 0x11},
      {24, 0x30, 16, tga::Layout16::kR5G6B5, 0x30},
      {16, 0x01, 15, tga::Layout16::kA1R5G5B5, 0x00},
      {32, 0x38, 16, tga::Layout16::kA1R5G5B5, 0x31},
      {16, 0x21, 32, tga::Layout16::kA1R5G5B5, 0x28},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    // One pixel of 0x7F bytes and no footer.
    WriteFile(dir / "in.tga", TgaHeaderBytes({1, 1, c.from, c.descriptor}) +
                                  std::string(TTarga::BytesPerPixel(c.from), '\x7F'));
    TTarga targa;
    // The layout is set before loading, so the 16-bit cases read and convert in it.
    targa.SetLayout16(c.layout);
    targa.LoadFromFile(dir / "in.tga");
    targa.ResetImage = true;
    targa.SetDepth(static_cast<std::uint16_t>(c.to));
    targa.SaveToFile(dir / "out.tga");
    // Byte 17 of the saved header is the descriptor. For example 0x38 going from 32 to 16 bits in
    // 5-5-5 keeps the origin bits 0x30 and gets one attribute bit, giving 0x31, while 5-6-5 has
    // none, so 0x30 stays 0x30.
    EXPECT_EQ(ReadFile(dir / "out.tga")[17], static_cast<char>(c.expected));
  }
}

TEST(TTargaTest, WithoutResetImageANewDepthGivesABlankPicture) {
  TempDir dir;
  TTarga targa;
  LoadOnePixel(targa, dir);
  // Without ResetImage the new image is zero-filled: three zero bytes for the single pixel.
  targa.SetDepth(24);
  EXPECT_EQ(targa.ColorDepth(), 24);
  EXPECT_EQ(Row(targa, 0), std::string(3, '\0'));
}

TEST(TTargaTest, ReverseColorsSwapsRedAndBlueAndTwiceRestores) {
  // A depth, one pixel as stored and the same pixel with red and blue exchanged; the layout
  // defaults to 5-5-5.
  struct Case {
    int depth;
    std::string pixel;
    std::string swapped;
    tga::Layout16 layout = tga::Layout16::kA1R5G5B5;
  };
  // 15 bits: bit 15 set, red 0x1F, green 0x15, blue 0x03 -> red 0x03, blue 0x1F.
  const std::uint16_t in15 = 0x8000 | (0x1F << 10) | (0x15 << 5) | 0x03;
  const std::uint16_t out15 = 0x8000 | (0x03 << 10) | (0x15 << 5) | 0x1F;
  // 16 bits: red 0x1E, green 0x2A (six bits), blue 0x01.
  const std::uint16_t in565 = (0x1E << 11) | (0x2A << 5) | 0x01;
  const std::uint16_t out565 = (0x01 << 11) | (0x2A << 5) | 0x1E;
  auto word = [](std::uint16_t w) {
    return std::string({static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)});
  };
  // 16 bits are 5-5-5 with the attribute bit kept, as at 15 bits, unless 5-6-5 is asked for.
  const std::vector<Case> cases = {
      {15, word(in15), word(out15)},
      {16, word(in15), word(out15)},
      {16, word(in565), word(out565), tga::Layout16::kR5G6B5},
      {24, "\x01\x02\x03", "\x03\x02\x01"},
      {32, "\x01\x02\x03\x04", "\x03\x02\x01\x04"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    // Two pixels in a row and two rows, so every pixel of every row is reached.
    const std::string rows = c.pixel + c.pixel + c.pixel + c.pixel;
    // 2 x 2 pixels, top row first.
    WriteFile(dir / "in.tga", TgaHeaderBytes({2, 2, c.depth, 32}) + rows + TgaFooterBytes());
    TTarga targa;
    targa.SetLayout16(c.layout);
    targa.LoadFromFile(dir / "in.tga");
    targa.ReverseColors();
    EXPECT_EQ(Row(targa, 0), c.swapped + c.swapped) << c.depth;
    EXPECT_EQ(Row(targa, 1), c.swapped + c.swapped) << c.depth;
    targa.ReverseColors();
    // A second swap must restore every byte, so the swap loses nothing at any depth, including the
    // attribute bit and alpha.
    EXPECT_EQ(Row(targa, 0) + Row(targa, 1), rows) << c.depth;
  }
}

// Depth 0 has no pixel bytes; the swap must neither throw nor change the depth.
TEST(TTargaTest, ReverseColorsAtDepthZeroDoesNothing) {
  TTarga targa;
  targa.SetDepth(0);
  targa.ReverseColors();
  EXPECT_EQ(targa.ColorDepth(), 0);
}

// A file that ends before the rows its header announces (or inside its ID field) is refused,
// whichever the row layout, and the component keeps what it held.
TEST(TTargaTest, FileCutShortIsRefused) {
  TempDir dir;
  // id_length 5 adds five ID bytes that count toward what the file must hold after the header.
  TgaHeader with_id{1, 1, 32, 32};
  with_id.id_length = 5;
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      // Rows of 2 pixels at 32 bits lie in the image without padding; rows of 3 pixels at 24
      // bits are padded to 12 bytes.
      {"unpadded rows", TgaHeaderBytes({2, 3, 32, 8}) + PatternBytes(12),
       "2 x 3 pixels at 32 bits need 24 bytes after the header, the file has 12"},
      {"padded rows", TgaHeaderBytes({3, 3, 24, 32}) + PatternBytes(13),
       "3 x 3 pixels at 24 bits need 27 bytes after the header, the file has 13"},
      {"a byte short", TgaHeaderBytes({3, 3, 16, 40}) + PatternBytes(17),
       "3 x 3 pixels at 16 bits need 18 bytes after the header, the file has 17"},
      {"header only", TgaHeaderBytes({875, 842, 16, 0}),
       "875 x 842 pixels at 16 bits need 1473500 bytes after the header, the file has 0"},
      {"inside the ID field", TgaHeaderBytes(with_id) + "ab",
       "1 x 1 pixels at 32 bits need 9 bytes after the header, the file has 2"},
  };
  // The component first holds a good one-pixel picture that every refused load must leave in
  // place.
  TTarga targa;
  LoadOnePixel(targa, dir);
  const std::string header_before = HeaderText(targa);
  // The bytes needed are width x height x bytes per pixel plus the ID field: 875 x 842 x 2 =
  // 1473500, and 1 x 1 x 4 + 5 = 9.
  for (const auto& c : cases) {
    const std::string path = dir / "short.tga";
    WriteFile(path, c.bytes);
    // The message is "TGA image cut short: ", the sizes and counts, then ": " and the path.
    EXPECT_EQ(LoadMessage(targa, path), "TGA image cut short: " + c.message + ": " + path)
        << c.name;
    EXPECT_EQ(HeaderText(targa), header_before) << c.name;
    EXPECT_EQ(Row(targa, 0), std::string("\x08\x14\x18\xFF", 4)) << c.name;
  }
}

// What follows the rows is written back as it came: a file without the footer gets none (a
// game's picture keeps its size), a footer and the areas before it stay, and so do other bytes.
TEST(TTargaTest, WhatFollowsTheRowsIsSavedAsItCame) {
  // 2 x 2 pixels at 24 bits: 12 row bytes, bottom row first.
  const std::string rows = TgaHeaderBytes({2, 2, 24, 8}) + PatternBytes(12);
  // The extension area follows the rows.
  const std::string areas = test::TgaExtensionArea("Author") + TgaFooterBytes(30);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no footer", rows},
      {"extension area and footer", rows + areas},
      {"other bytes", rows + "padding of a pack entry"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    WriteFile(dir / "in.tga", c.bytes);
    TTarga targa;
    targa.LoadFromFile(dir / "in.tga");
    // Two swaps leave the pixels as loaded, so any difference in the saved file can only come from
    // the bytes after the rows.
    targa.ReverseColors();
    targa.ReverseColors();
    targa.SaveToFile(dir / "out.tga");
    EXPECT_EQ(ReadFile(dir / "out.tga"), c.bytes) << c.name;
  }
}

// Images of more than a megabyte, read in one go and written in pieces, in both row orders.
TEST(TTargaTest, LargeImageRoundTripsByteForByte) {
  TempDir dir;
  // 8 stores the rows bottom row first, 40 top row first.
  for (int descriptor : {8, 40}) {
    SCOPED_TRACE(descriptor);
    // 700 x 601 x 4 = 1682800 pixel bytes, more than a megabyte.
    const std::string bytes =
        TgaHeaderBytes({700, 601, 32, descriptor}) + PatternBytes(700 * 601 * 4) + TgaFooterBytes();
    WriteFile(dir / "in.tga", bytes);
    TTarga targa;
    targa.LoadFromFile(dir / "in.tga");
    // The first 2800 bytes after the header (700 x 4) are the first file row: picture row 600 when
    // the rows run bottom-up, row 0 otherwise.
    EXPECT_EQ(Row(targa, descriptor == 8 ? 600 : 0), bytes.substr(18, 2800));
    targa.SaveToFile(dir / "out.tga");
    EXPECT_EQ(ReadFile(dir / "out.tga"), bytes);
  }
}

TEST(TTargaTest, BadFilesAreRefusedAndLeaveTheComponentUnchanged) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string message;
  };
  auto header = [](TgaHeader h) { return TgaHeaderBytes(h); };
  TgaHeader mapped{2, 2, 24, 32};
  mapped.colour_map_type = 1;
  // The fifth value is the standard TGA image type: 1 colour-mapped, 9 run-length colour-mapped,
  // 10 run-length true colour, 3 greyscale, 0 no image data.
  TgaHeader palette{2, 2, 8, 32, 1};
  TgaHeader rle{2, 2, 24, 32, 10};
  TgaHeader rle_palette{2, 2, 8, 32, 9};
  TgaHeader grey{2, 2, 8, 32, 3};
  TgaHeader no_data{2, 2, 24, 32, 0};
  // A run-length colour-mapped file is reported as colour-mapped, and a size of 65535 x 65535 x 4
  // bytes is refused as too large although only 64 bytes follow.
  const std::vector<Case> cases = {
      {"empty", "", "Not a TGA image (shorter than its header): "},
      {"half header", header({2, 2, 24, 32}).substr(0, 9),
       "Not a TGA image (shorter than its header): "},
      {"colour map", header(mapped), "Colour-mapped TGA images are not supported: "},
      {"palette type", header(palette), "Colour-mapped TGA images are not supported: "},
      {"rle", header(rle), "Run-length compressed TGA images are not supported: "},
      {"rle palette", header(rle_palette), "Colour-mapped TGA images are not supported: "},
      {"grey", header(grey), "Unsupported TGA image type 3: "},
      {"no image data", header(no_data), "Unsupported TGA image type 0: "},
      {"depth 8", header({2, 2, 8, 32}), "Unsupported TGA colour depth 8: "},
      {"depth 48", header({2, 2, 48, 32}), "Unsupported TGA colour depth 48: "},
      {"too large", header({65535, 65535, 32, 32}),
       "TGA image too large: 65535 x 65535 pixels at 32 bits: "},
  };
  TempDir dir;
  TTarga targa;
  LoadOnePixel(targa, dir);
  const std::string header_before = HeaderText(targa);
  const std::string pixel_before = Row(targa, 0);
  for (const Case& c : cases) {
    const std::string path = dir / "bad.tga";
    // Every header gets 64 more bytes, so a refusal cannot come from the file being short.
    WriteFile(path, c.bytes + PatternBytes(64));
    // Cases meant to be shorter than the 18-byte header are written again without those bytes.
    if (c.bytes.size() < 18) WriteFile(path, c.bytes);
    EXPECT_EQ(LoadMessage(targa, path), c.message + path) << c.name;
    EXPECT_EQ(HeaderText(targa), header_before) << c.name;
    EXPECT_EQ(Row(targa, 0), pixel_before) << c.name;
  }
  const std::string missing = dir / "missing.tga";
  // The missing-file message carries the system error, checked through IsFailureText against the
  // no-such-file condition.
  EXPECT_TRUE(test::IsFailureText(LoadMessage(targa, missing), "Cannot open file " + missing,
                                  std::errc::no_such_file_or_directory));
  EXPECT_EQ(Row(targa, 0), pixel_before);
}

// Files that are no TGA image at all are told apart from TGA images of a kind not supported.
TEST(TTargaTest, OtherFilesAreNotTakenForTgaImages) {
  struct Case {
    std::string name;
    std::string bytes;
  };
  TgaHeader map_type_2{2, 2, 24, 32};
  map_type_2.colour_map_type = 2;
  // A colour-mapped header whose map entries are 7 bits wide, which the loader does not take for a
  // colour map.
  std::string odd_entries = TgaHeaderBytes({2, 2, 8, 32, 1});
  odd_entries[1] = 1;   // colour map present
  odd_entries[5] = 16;  // of 16 entries
  odd_entries[7] = 7;   // of 7 bits each
  const std::vector<Case> cases = {
      {"text", "Notes of a translator, not a picture at all.\n"},
      {"colour map type 2", TgaHeaderBytes(map_type_2)},
      {"image type 4", TgaHeaderBytes({2, 2, 24, 32, 4})},
      {"image type 200", TgaHeaderBytes({2, 2, 24, 32, 200})},
      {"map entries of 7 bits", odd_entries},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir / "bad.tga";
    WriteFile(path, c.bytes + PatternBytes(64));
    TTarga targa;
    // These files are reported as no TGA image at all, with the path first, unlike the
    // unsupported-kind messages that end with the path.
    EXPECT_EQ(LoadMessage(targa, path), path + " is not a TGA image") << c.name;
  }
  // A real colour-mapped image is still named as one.
  std::string mapped = odd_entries;
  // 24-bit entries make it a real colour map, which gets the unsupported message instead.
  mapped[7] = 24;
  WriteFile(dir / "mapped.tga", mapped + PatternBytes(64));
  TTarga targa;
  EXPECT_EQ(LoadMessage(targa, dir / "mapped.tga"),
            "Colour-mapped TGA images are not supported: " + (dir / "mapped.tga"));
}

TEST(TTargaTest, LargestAllowedSizeIsAccepted) {
  // 8192 x 8192 at 32 bits is exactly the limit: a file of that size without its rows passes the
  // size check and is refused only for the rows it lacks.
  TempDir dir;
  WriteFile(dir / "big.tga", TgaHeaderBytes({8192, 8192, 32, 32}));
  TTarga targa;
  EXPECT_EQ(LoadMessage(targa, dir / "big.tga"),
            "TGA image cut short: 8192 x 8192 pixels at 32 bits need 268435456 bytes after the "
            "header, the file has 0: " +
                (dir / "big.tga"));
  // One more row, 8192 x 8193, goes past the limit and is refused as too large.
  WriteFile(dir / "bigger.tga", TgaHeaderBytes({8192, 8193, 32, 32}));
  EXPECT_EQ(LoadMessage(targa, dir / "bigger.tga"),
            "TGA image too large: 8192 x 8193 pixels at 32 bits: " + (dir / "bigger.tga"));
}

TEST(TTargaTest, SaveWithoutImageIsAnErrorAndWritesNothing) {
  TempDir dir;
  TTarga targa;
  try {
    targa.SaveToFile(dir / "none.tga");
    ADD_FAILURE() << "saved without an image";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "No image to save as " + (dir / "none.tga"));
  }
  // A failed save must not create the file.
  EXPECT_FALSE(std::filesystem::exists(dir / "none.tga"));
}

TEST(TTargaTest, SaveToUncreatableFileNamesThePath) {
  TempDir dir;
  TTarga targa;
  // Reset gives an image, so the save gets as far as creating the file.
  targa.Reset();
  const std::string path = dir / "no-such-dir/out.tga";
  try {
    targa.SaveToFile(path);
    ADD_FAILURE() << "saved into a missing directory";
  } catch (const Error& e) {
    EXPECT_TRUE(test::IsFailureText(e.what(), "Cannot create file " + path,
                                    std::errc::no_such_file_or_directory))
        << e.what();
  }
}

// Saving over the file that was loaded: a disk that fills half-way leaves the old image whole.
TEST(TTargaTest, SaveOverItsInputThatFailsHalfWayLeavesTheOldFile) {
  // The save goes over its own input while a file may grow to at most 8192 bytes; the 64 x 64 x 4
  // = 16384 pixel bytes alone exceed that, so the write fails part way.
  TempDir dir;
  const std::string path = dir / "image.tga";
  const std::string old_bytes =
      TgaHeaderBytes({64, 64, 32, 32}) + PatternBytes(64 * 64 * 4) + TgaFooterBytes();
  WriteFile(path, old_bytes);
  TTarga targa;
  targa.LoadFromFile(path);
  std::string message;
  {
    test::FileSizeLimit limit(8192);
    QUORRIN_REQUIRE_FILE_SIZE_LIMIT(limit);
    try {
      targa.SaveToFile(path);
    } catch (const Error& e) {
      message = e.what();
    }
  }
  EXPECT_TRUE(
      test::IsFailureText(message, "Stream write error: " + path, std::errc::file_too_large))
      << message;
  // The old file is whole and the directory holds only it, so no partial or extra file is left
  // behind.
  EXPECT_EQ(ReadFile(path), old_bytes);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// Width and height set before any image only change the header values; Reset then builds an image
// of that size.
TEST(TTargaTest, SizeSetWithoutImageWaitsForTheNextReset) {
  TTarga targa;
  targa.SetWidth(3);
  targa.SetHeight(2);
  EXPECT_EQ(targa.Image(), nullptr);
  EXPECT_EQ(targa.Width(), 3);
  targa.Reset();
  ASSERT_NE(targa.Image(), nullptr);
  EXPECT_EQ(targa.Image()->width(), 3);
  EXPECT_EQ(targa.Image()->height(), 2);
}

TEST(TTargaTest, SizeSetWithImageResizesItKeepingTheTopLeft) {
  TempDir dir;
  const std::string rows = PatternBytes(2 * 2 * 3);
  WriteFile(dir / "in.tga", TgaHeaderBytes({2, 2, 24, 32}) + rows + TgaFooterBytes());
  TTarga targa;
  targa.LoadFromFile(dir / "in.tga");
  // Widening keeps the pixels at the left and fills the new column with zero bytes.
  targa.SetWidth(3);
  EXPECT_EQ(targa.Image()->width(), 3);
  EXPECT_EQ(Row(targa, 0), rows.substr(0, 6) + std::string(3, '\0'));
  // Shrinking to one row drops the bottom row, and the header height follows.
  targa.SetHeight(1);
  EXPECT_EQ(targa.Image()->height(), 1);
  EXPECT_EQ(targa.Height(), 1);
  EXPECT_EQ(targa.GetScanLine(1), nullptr);

  targa.SaveToFile(dir / "out.tga");
  EXPECT_EQ(ReadFile(dir / "out.tga"), TgaHeaderBytes({3, 1, 24, 32}) + rows.substr(0, 6) +
                                           std::string(3, '\0') + TgaFooterBytes());
}

TEST(TTargaTest, ZeroWidthImageSavesHeaderAndFooterOnly) {
  TempDir dir;
  TTarga targa;
  targa.SetWidth(0);
  targa.Reset();
  EXPECT_NE(targa.Image(), nullptr);
  EXPECT_EQ(targa.GetScanLine(0), nullptr);
  targa.ReverseColors();
  targa.SaveToFile(dir / "empty.tga");
  EXPECT_EQ(ReadFile(dir / "empty.tga"), TgaHeaderBytes({0, 256, 32, 32}) + TgaFooterBytes());
}

// Bytes in memory load exactly as the same bytes in a file: whole, cut short, or refused.
TEST(TTargaTest, LoadFromMemoryMatchesLoadFromFile) {
  TempDir dir;
  const std::string pixels = PatternBytes(2 * 3 * 4);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"whole", TgaHeaderBytes({2, 3, 32, 8}) + pixels + TgaFooterBytes()},
      {"top row first", TgaHeaderBytes({2, 3, 32, 32}) + pixels},
      {"cut short", TgaHeaderBytes({2, 3, 32, 8}) + pixels.substr(0, 11)},
      {"header only", TgaHeaderBytes({2, 3, 24, 8})},
      {"shorter than a header", std::string("\0\0\2", 3)},
      {"colour mapped", TgaHeaderBytes({2, 2, 8, 8, 1})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "in.tga";
    WriteFile(path, c.bytes);
    TTarga from_file;
    const std::string file_message = LoadMessage(from_file, path);
    TTarga from_memory;
    std::string memory_message = "(no error)";
    // The path is passed along so that a memory load's messages name the same path as the file
    // load's.
    try {
      from_memory.LoadFromMemory(c.bytes, path);
    } catch (const Error& e) {
      memory_message = e.what();
    }
    EXPECT_EQ(memory_message, file_message);
    EXPECT_EQ(HeaderText(from_memory), HeaderText(from_file));
    ASSERT_EQ(from_memory.Image() != nullptr, from_file.Image() != nullptr);
    // Messages, header, the presence of an image and every row must agree between the two loads.
    for (int row = 0; row < from_file.Height(); ++row)
      EXPECT_EQ(Row(from_memory, row), Row(from_file, row)) << "row " << row;
  }
}

}  // namespace
}  // namespace quorrin
