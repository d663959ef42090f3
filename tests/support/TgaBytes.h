#pragma once
// Builds small TGA files byte by byte for the image component tests.
#include <cstdint>
#include <string>

namespace quorrin::test {

struct TgaHeader {
  int width = 2;
  int height = 2;
  int depth = 32;
  int descriptor = 32;
  int image_type = 2;
  int colour_map_type = 0;
  int id_length = 0;
  int x_origin = 0;
  int y_origin = 0;
};

inline void AppendWord(std::string& bytes, int value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>((value >> 8) & 0xFF);
}

inline std::string TgaHeaderBytes(const TgaHeader& h) {
  std::string bytes;
  bytes += static_cast<char>(h.id_length);
  bytes += static_cast<char>(h.colour_map_type);
  bytes += static_cast<char>(h.image_type);
  AppendWord(bytes, 0);  // first colour map entry
  AppendWord(bytes, 0);  // colour map length
  bytes += '\0';         // colour map entry size
  AppendWord(bytes, h.x_origin);
  AppendWord(bytes, h.y_origin);
  AppendWord(bytes, h.width);
  AppendWord(bytes, h.height);
  bytes += static_cast<char>(h.depth);
  bytes += static_cast<char>(h.descriptor);
  return bytes;
}

inline std::string TgaFooterBytes() {
  return std::string(8, '\0') + std::string("TRUEVISION-XFILE.") + std::string(1, '\0');
}

// Pixel bytes that differ from row to row and byte to byte, so a swapped or shifted row shows.
inline std::string PatternBytes(std::size_t count, int seed = 1) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<char>((i * 37 + static_cast<std::size_t>(seed) * 11 + 5) & 0xFF);
  return bytes;
}

}  // namespace quorrin::test
