#pragma once
// The index file of a text split: per listed dump its path, its block count in decimal, then
// one line per block with the block's string number as 8 upper-case hexadecimal digits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/StringList.h"

namespace quorrin {

// 10 gives "0000000A".
std::string StringNumberText(std::uint32_t number);

struct SplitIndexSection {
  std::string dump_path;
  std::vector<std::uint32_t> numbers;
};

// Reads and checks the section that starts at line `line` of the index file, and moves `line`
// past it. Raises Error for a count line that is no block count, a number line without a
// hexadecimal number or with a number at or beyond pool_size (naming index_path and the
// line), and "List index out of bounds (%d)" when the file ends inside the section. Nothing
// needs writing before the whole section has passed.
SplitIndexSection ReadSplitIndexSection(const StringList& index, const std::string& index_path,
                                        std::size_t& line, std::size_t pool_size);
// Reads every section of the index, the first `dumps` of them and any after them (sections of
// blank list lines without blocks dropped), and checks that the pool has exactly one line per
// string number: the split uses every pool line, so a line more or less means the translator's
// texts would land one place off.
std::vector<SplitIndexSection> ReadSplitIndex(const StringList& index,
                                              const std::string& index_path, std::size_t dumps,
                                              std::size_t pool_lines, const std::string& pool_path);

}  // namespace quorrin
