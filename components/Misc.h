#pragma once
// Pixel routines that exchange the red and blue channels of one row in place.
#include <cstddef>
#include <cstdint>

namespace quorrin {

// Each takes the first byte of a row and the row's length in bytes; a trailing part too short
// for a whole pixel is left alone.
void SwapRB15(std::uint8_t* row, std::size_t length);  // xRRRRRGG GGGBBBBB words, bit 15 kept
void SwapRB16(std::uint8_t* row, std::size_t length);  // RRRRRGGG GGGBBBBB words
void SwapRB24(std::uint8_t* row, std::size_t length);  // B, G, R bytes
void SwapRB32(std::uint8_t* row, std::size_t length);  // B, G, R, A bytes

}  // namespace quorrin
