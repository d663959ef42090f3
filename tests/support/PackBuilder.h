/*
 * Builds a pack image in memory as little-endian 32-bit fields: first the directory (its own size,
 * then per group a fixed tag, info length, info and entry count, then per entry its name length,
 * name, data offset and data size), then every non-empty entry's data in directory order.
 */
#pragma once
// Builds tiny WGA data packs in memory for the tests.
#include <cstdint>
#include <string>
#include <vector>

namespace quorrin::test {

inline std::string U32(std::uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
          static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
}

inline std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
  auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(offset + i)));
  };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

struct TestEntry {
  std::string name;
  std::string data;  // empty: DataOffset 0, DataSize 0
};

struct TestGroup {
  std::vector<TestEntry> entries;
  std::string info = "inf";
};

// Directory first, then the data of every entry in directory order.
inline std::string BuildPack(const std::vector<TestGroup>& groups) {
  // Counted before anything is written so that data offsets are known: 4 for the size field, 12
  // per group and 12 per entry plus their strings; one group "inf" with entry "a" gives 4+15+13 =
  // 32.
  std::uint32_t directory_size = 4;
  for (const auto& group : groups) {
    directory_size += 12 + static_cast<std::uint32_t>(group.info.size());
    for (const auto& entry : group.entries)
      directory_size += 12 + static_cast<std::uint32_t>(entry.name.size());
  }
  std::string directory = U32(directory_size);
  std::string data;
  for (const auto& group : groups) {
    directory += U32(0x47525031) + U32(static_cast<std::uint32_t>(group.info.size())) + group.info;
    directory += U32(static_cast<std::uint32_t>(group.entries.size()));
    for (const auto& entry : group.entries) {
      directory += U32(static_cast<std::uint32_t>(entry.name.size())) + entry.name;
      // Empty data gets offset 0 and size 0 and adds no bytes.
      if (entry.data.empty()) {
        directory += U32(0) + U32(0);
      } else {
        // Offsets count from the start of the pack, because data follows the directory directly.
        directory += U32(directory_size + static_cast<std::uint32_t>(data.size()));
        directory += U32(static_cast<std::uint32_t>(entry.data.size()));
        data += entry.data;
      }
    }
  }
  return directory + data;
}

}  // namespace quorrin::test
