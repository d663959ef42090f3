#pragma once
// One block of an 8-bit INI-style dump, byte for byte: the one place that knows the format, for
// TTextObject's writer and for whatever builds a whole dump at once.
//
// Inside a text, "[0x" would be taken for the head of a further block, so the dump shows it as
// "\[0x": the writer puts a backslash in front of every "[0x" of a text and the reader takes
// the backslash right before a "[0x" away again. A text holding "\[0x" is therefore written
// "\\[0x". Dumps written before never hold "\[0x" in a text that read back as written (a "[0x"
// there always started a block), so they read as they always did.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorrin {

// "0x" and the number as eight upper-case hexadecimal digits.
std::string IniBlockKey(std::uint32_t number);

// Appends the head line "[0x%08X]" CR LF, the escaped text and CR LF to out.
void AppendIniBlock(std::string& out, std::uint32_t number, std::string_view text);

std::string EscapeDumpText(std::string_view text);
std::string UnescapeDumpText(std::string_view text);

// Whether the "[0x" at offset at of the data is one that a writer escaped inside a text.
inline bool IsEscapedHead(std::string_view data, std::size_t at) {
  return at > 0 && data[at - 1] == '\\';
}

}  // namespace quorrin
