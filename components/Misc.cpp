#include "Misc.h"

#include <bit>
#include <cstring>
#include <utility>

namespace quorrin {

namespace {

// Words are little-endian in the file and in the image, whatever the host.
std::uint16_t LoadWord(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

void StoreWord(std::uint8_t* at, std::uint16_t word) {
  at[0] = static_cast<std::uint8_t>(word);
  at[1] = static_cast<std::uint8_t>(word >> 8);
}

// Exchanges the five-bit fields at bit 0 and at bit high_shift of every word.
void SwapFiveBitFields(std::uint8_t* row, std::size_t length, int high_shift) {
  const std::uint16_t low_mask = 0x1F;
  const auto high_mask = static_cast<std::uint16_t>(low_mask << high_shift);
  for (std::size_t at = 0; at + 2 <= length; at += 2) {
    const std::uint16_t word = LoadWord(row + at);
    const auto kept = static_cast<std::uint16_t>(word & ~(low_mask | high_mask));
    const auto low = static_cast<std::uint16_t>((word & low_mask) << high_shift);
    const auto high = static_cast<std::uint16_t>((word & high_mask) >> high_shift);
    StoreWord(row + at, static_cast<std::uint16_t>(kept | low | high));
  }
}

void SwapFirstAndThirdBytes(std::uint8_t* row, std::size_t length, std::size_t pixel_size) {
  for (std::size_t at = 0; at + pixel_size <= length; at += pixel_size)
    std::swap(row[at], row[at + 2]);
}

}  // namespace

void SwapRB15(std::uint8_t* row, std::size_t length) {
  SwapFiveBitFields(row, length, 10);
}

void SwapRB16(std::uint8_t* row, std::size_t length) {
  SwapFiveBitFields(row, length, 11);
}

void SwapRB24(std::uint8_t* row, std::size_t length) {
  SwapFirstAndThirdBytes(row, length, 3);
}

void SwapRB32(std::uint8_t* row, std::size_t length) {
  // Four bytes at a time, in a loop the compiler can widen.
  constexpr bool kLittle = std::endian::native == std::endian::little;
  constexpr std::uint32_t kKept = kLittle ? 0xFF00FF00u : 0x00FF00FFu;
  constexpr std::uint32_t kLow = kLittle ? 0xFFu : 0xFF00u;  // byte 0 or byte 2, whichever is low
  for (std::size_t at = 0; at + 4 <= length; at += 4) {
    std::uint32_t pixel;
    std::memcpy(&pixel, row + at, 4);
    pixel = (pixel & kKept) | ((pixel >> 16) & kLow) | ((pixel & kLow) << 16);
    std::memcpy(row + at, &pixel, 4);
  }
}

}  // namespace quorrin
