/*
 * Builds the blocks of an 8-bit dump: IniBlockKey gives the fixed-width key, AppendIniBlock puts
 * the escaped text between a "[key]" CR LF head line and a closing CR LF, and EscapeDumpText and
 * UnescapeDumpText undo each other around each "[0x" inside a text.
 */
#include "textobject/IniBlock.h"

namespace quorrin {

namespace {
constexpr std::string_view kHeadStart = "[0x";
}

std::string IniBlockKey(std::uint32_t number) {
  // As "0x%08X" would print it; by hand, as every block of every dump needs one.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string key = "0x00000000";
  // Fills from the last digit back, one nibble per step, so 0x1A gives "0x0000001A"; positions 0
  // and 1 keep "0x".
  for (std::size_t i = 9; i >= 2; --i, number >>= 4) key[i] = kDigits[number & 0xF];
  return key;
}

void AppendIniBlock(std::string& out, std::uint32_t number, std::string_view text) {
  out += '[';
  out += IniBlockKey(number);
  out += "]\r\n";
  out += EscapeDumpText(text);
  out += "\r\n";
}

std::string EscapeDumpText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t at = text.find(kHeadStart); at != std::string_view::npos;
       at = text.find(kHeadStart, at + kHeadStart.size())) {
    escaped.append(text, copied, at - copied);
    // The "[0x" itself is copied by the next append, since copied stays at it.
    escaped += '\\';
    copied = at;
  }
  escaped.append(text, copied);
  return escaped;
}

std::string UnescapeDumpText(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t at = text.find(kHeadStart); at != std::string_view::npos;
       at = text.find(kHeadStart, at + kHeadStart.size())) {
    // A "[0x" with no backslash in front is kept as it stands.
    if (!IsEscapedHead(text, at)) continue;
    // Copies up to the backslash and resumes at "[", so "\[0x" reads back as "[0x".
    plain.append(text, copied, at - 1 - copied);
    copied = at;
  }
  plain.append(text, copied);
  return plain;
}

}  // namespace quorrin
