#pragma once
// A 3 x 2 picture of 16-bit pixels (5-5-5 with an attribute bit) stored in each of the four
// orientations a TGA file can give, for the tests that read it with PIL.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/TgaBytes.h"

namespace quorrin::test {

inline constexpr int kPictureWidth = 3;
inline constexpr int kPictureHeight = 2;

// Channels of 5 bits that tell 5-5-5 from 5-6-5 and every pixel from another, top row first.
struct Pixel555 {
  int red, green, blue, attribute;
};
inline const std::vector<Pixel555> kPicture555 = {{31, 0, 0, 1},  {0, 31, 0, 1}, {0, 0, 31, 0},
                                                  {3, 17, 29, 1}, {16, 8, 4, 0}, {30, 21, 9, 1}};

struct Orientation {
  const char* name;
  int descriptor;  // the origin bits, and one attribute bit
  bool bottom_up;
  bool right_to_left;
};

inline const Orientation kOrientations[] = {{"BottomLeft", 0x01, true, false},
                                            {"BottomRight", 0x11, true, true},
                                            {"TopLeft", 0x21, false, false},
                                            {"TopRight", 0x31, false, true}};

inline void PrintTo(const Orientation& o, std::ostream* out) {
  *out << o.name;
}

// The picture's file: rows and pixels in the order the orientation stores them.
inline std::string Picture555File(const Orientation& o) {
  std::string bytes = TgaHeaderBytes({kPictureWidth, kPictureHeight, 16, o.descriptor});
  for (int i = 0; i < kPictureHeight; ++i) {
    const int row = o.bottom_up ? kPictureHeight - 1 - i : i;
    for (int j = 0; j < kPictureWidth; ++j) {
      const Pixel555& p =
          kPicture555[row * kPictureWidth + (o.right_to_left ? kPictureWidth - 1 - j : j)];
      const int word = p.attribute << 15 | p.red << 10 | p.green << 5 | p.blue;
      AppendWord(bytes, word);
    }
  }
  return bytes;
}

// R, G, B bytes cut to their top five bits: PIL widens 5 bits by rounding, Qt by repeating.
inline std::string FiveBits(std::string rgb) {
  for (char& c : rgb) c = static_cast<char>(static_cast<unsigned char>(c) >> 3);
  return rgb;
}

// The picture's channels as R, G, B of 5 bits, red and blue exchanged when asked.
inline std::string Picture555Rgb(bool swap_rb) {
  std::string rgb;
  for (const Pixel555& p : kPicture555) {
    rgb += static_cast<char>(swap_rb ? p.blue : p.red);
    rgb += static_cast<char>(p.green);
    rgb += static_cast<char>(swap_rb ? p.red : p.blue);
  }
  return rgb;
}

}  // namespace quorrin::test
