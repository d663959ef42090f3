#pragma once
// Packs of many small entries whose data areas lie in directory order, shuffled, or as grow
// mode leaves them, and the bytes such a pack holds once edited files went in one after another.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/PackBuilder.h"

namespace quorrin::test {

enum class AreaOrder { Directory, Shuffled, Grown };

struct BuiltEntry {
  std::size_t field;  // where its DataOffset lies; DataSize follows
  std::size_t offset;
  std::string data;
};

struct BuiltPack {
  std::string bytes;
  std::vector<BuiltEntry> entries;
};

struct PackShape {
  std::size_t count = 0;
  AreaOrder order = AreaOrder::Directory;
  unsigned seed = 7;
  // Bytes that belong to no entry, after the last area.
  std::size_t tail = 0;
  // The area last in the file belongs to an entry of even number.
  bool last_area_even = false;
};

// count entries of 3 to 12 bytes (never the fill byte 'p', so that an entry can only grow by
// moving to the end) in groups of 1000. Grown order leaves every tenth entry's old area behind
// and puts its data at the end, as grow mode does.
inline BuiltPack MakeOrderedPack(const PackShape& shape) {
  std::mt19937 random(shape.seed);
  BuiltPack pack;
  std::string directory;
  for (std::size_t first = 0; first < shape.count; first += 1000) {
    const std::size_t in_group = std::min<std::size_t>(1000, shape.count - first);
    directory += "TAG!" + U32(3) + "inf" + U32(static_cast<std::uint32_t>(in_group));
    for (std::size_t i = first; i < first + in_group; ++i) {
      const std::string name = "e" + std::to_string(i) + ".bin";
      directory += U32(static_cast<std::uint32_t>(name.size())) + name;
      BuiltEntry entry;
      entry.field = 4 + directory.size();
      directory += U32(0) + U32(0);
      const std::size_t size = 3 + random() % 10;
      for (std::size_t b = 0; b < size; ++b)
        entry.data.push_back(static_cast<char>('A' + random() % 26));
      pack.entries.push_back(entry);
    }
  }
  std::vector<std::size_t> layout(shape.count);
  for (std::size_t i = 0; i < shape.count; ++i) layout[i] = i;
  if (shape.order == AreaOrder::Shuffled) std::shuffle(layout.begin(), layout.end(), random);
  if (shape.order == AreaOrder::Grown)
    for (std::size_t i = 0; i < shape.count; i += 10) layout.push_back(i);
  if (shape.last_area_even && !layout.empty() && layout.back() % 2 != 0)
    std::swap(layout.back(), *std::find(layout.begin(), layout.end(), 0));
  pack.bytes = U32(static_cast<std::uint32_t>(4 + directory.size())) + directory;
  for (std::size_t i : layout) {
    BuiltEntry& entry = pack.entries[i];
    entry.offset = pack.bytes.size();
    pack.bytes += entry.data;
  }
  pack.bytes += std::string(shape.tail, 'x');
  for (const BuiltEntry& entry : pack.entries) {
    pack.bytes.replace(entry.field, 4, U32(static_cast<std::uint32_t>(entry.offset)));
    pack.bytes.replace(entry.field + 4, 4, U32(static_cast<std::uint32_t>(entry.data.size())));
  }
  return pack;
}

// The pack after the edited files of the entries put() picks went in, one after another in
// directory order: a file no larger in place with fill bytes behind it, a larger one moved to
// the end; an unchanged file writes nothing.
inline std::string PutBackInTurn(
    const BuiltPack& pack, const std::function<std::string(const std::string&, std::size_t)>& edit,
    const std::function<bool(std::size_t)>& put) {
  std::string bytes = pack.bytes;
  for (std::size_t i = 0; i < pack.entries.size(); ++i) {
    if (!put(i)) continue;
    const BuiltEntry& entry = pack.entries[i];
    const std::string edited = edit(entry.data, i);
    if (edited == entry.data) continue;
    if (edited.size() <= entry.data.size()) {
      bytes.replace(entry.offset, entry.data.size(),
                    edited + std::string(entry.data.size() - edited.size(), 'p'));
    } else {
      bytes.replace(entry.field, 4, U32(static_cast<std::uint32_t>(bytes.size())));
      bytes += edited;
    }
    bytes.replace(entry.field + 4, 4, U32(static_cast<std::uint32_t>(edited.size())));
  }
  return bytes;
}

}  // namespace quorrin::test
