#pragma once
// JSON string literals of 8-bit texts.
#include <string>
#include <string_view>

namespace quorrin::cli {

// Appends text to out as a JSON string, quotes included. Valid UTF-8 stays as it is; every
// byte that is not part of a valid UTF-8 sequence becomes \uDC80 to \uDCFF (0xDC00 + the byte,
// the lone low surrogates that no valid text holds), so the original bytes can be recovered.
// Quotes, backslashes and control characters are escaped.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace quorrin::cli
