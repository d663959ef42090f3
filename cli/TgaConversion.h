#pragma once
// What the tga command asks of the image module, which is loaded only when an image is
// converted: every other command starts without it.

namespace quorrin::cli {

struct TgaConversion {
  const char* input;
  const char* output;
  int depth;    // 0 keeps the image's depth
  int swap_rb;  // nonzero: exchange red and blue after the depth change
  int rgb565;   // nonzero: 16-bit pixels are 5-6-5, not 5-5-5 with an attribute bit
};

// Receives the message of a failed conversion, whole.
using TgaReportFunction = void (*)(void* context, const char* message);
// Returns 0 once the image is saved; otherwise 1, after reporting why.
using TgaConvertFunction = int (*)(const TgaConversion* conversion, TgaReportFunction report,
                                   void* context);
inline constexpr const char* kTgaConvertSymbol = "quorrin_tga_convert";

}  // namespace quorrin::cli
