#pragma once
// The size a text occupies when stored: one more byte for its terminating zero, then rounded
// up to the alignment with a truncating division (so a negative alignment gives odd but
// finite results, never a division by zero: callers pass only non-zero alignments).
#include <cstdint>

namespace quorrin {

inline std::int64_t RoundUpTo(std::int64_t n, std::int64_t align) {
  std::int64_t q = n / align;
  if (q * align < n) ++q;
  return q * align;
}

inline std::int64_t StoredTextSize(std::int64_t length, bool ascii_z, std::int32_t align,
                                   bool align_any_non_zero) {
  std::int64_t n = length + (ascii_z ? 1 : 0);
  if (align_any_non_zero ? align != 0 : align > 1) n = RoundUpTo(n, align);
  return n;
}

}  // namespace quorrin
