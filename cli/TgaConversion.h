#pragma once
// What the tga command asks of the image module. The module alone links Qt, and is loaded only
// when an image is converted: every other command starts without Qt's libraries.
#include <cstddef>

namespace quorrin::cli {

struct TgaConversion {
  const char* input;
  const char* output;
  int depth;    // 0 keeps the image's depth
  int swap_rb;  // nonzero: exchange red and blue after the depth change
};

// Returns 0 once the image is saved; otherwise 1, with the message in error (cut to fit,
// always ended by a zero byte).
using TgaConvertFunction = int (*)(const TgaConversion* conversion, char* error,
                                   std::size_t error_size);
inline constexpr const char* kTgaConvertSymbol = "quorrin_tga_convert";
inline constexpr const char* kTgaModuleName = "quorrin-tga.so";

}  // namespace quorrin::cli
