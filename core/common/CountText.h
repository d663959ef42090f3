#pragma once
// A count with its noun in the right number: "1 file", "2 files".
#include <cstddef>
#include <string>
#include <string_view>

namespace quorrin {

inline std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
  std::string text = std::to_string(count);
  text += ' ';
  text += count == 1 ? one : many;
  return text;
}

}  // namespace quorrin
