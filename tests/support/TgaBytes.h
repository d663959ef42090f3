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

inline void PutLong(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The TGA 2.0 footer: the file offsets of the extension area and the developer directory (0:
// none), then the signature.
inline std::string TgaFooterBytes(std::uint32_t extension = 0, std::uint32_t developer = 0) {
  std::string footer =
      std::string(8, '\0') + std::string("TRUEVISION-XFILE.") + std::string(1, '\0');
  PutLong(footer, 0, extension);
  PutLong(footer, 4, developer);
  return footer;
}

// A TGA 2.0 extension area: its size (495 bytes), the author's name, and no offsets.
inline std::string TgaExtensionArea(const std::string& author) {
  std::string area(495, '\0');
  area[0] = static_cast<char>(495 & 0xFF);
  area[1] = static_cast<char>(495 >> 8);
  area.replace(2, author.size(), author);
  return area;
}

// Pixel bytes that differ from row to row and byte to byte, so a swapped or shifted row shows.
inline std::string PatternBytes(std::size_t count, int seed = 1) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<char>((i * 37 + static_cast<std::size_t>(seed) * 11 + 5) & 0xFF);
  return bytes;
}

}  // namespace quorrin::test
