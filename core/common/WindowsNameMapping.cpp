/*
 * Escapes the bytes of a name Windows cannot hold as "%XX" and undoes it; escaping every "%" that
 * could be read as an escape keeps the mapping reversible.
 */
#include "common/WindowsNameMapping.h"

#include "common/CharText.h"
#include "common/FileNameRule.h"

namespace quorrin {

namespace {

// "%" and two hex digits of either case.
bool StartsEscape(std::string_view text, std::size_t at) {
  // at + 2 < size needs both digits inside the text, so a "%4" at the end stays literal bytes.
  return text[at] == '%' && at + 2 < text.size() && HexDigitValue(text[at + 1]) >= 0 &&
         HexDigitValue(text[at + 2]) >= 0;
}

void AppendEscape(std::string& out, char c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  out += '%';
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

}  // namespace

std::string MapNameForWindows(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool last = i + 1 == name.size();
    if (WindowsCannotHoldCharacter(c) || StartsEscape(name, i) ||
        (last && (c == '.' || c == ' ')) || (i == 0 && IsWindowsDeviceName(name))) {
      AppendEscape(out, c);
    } else {
      out += c;
    }
  }
  return out;
}

std::string UnmapNameForWindows(std::string_view mapped) {
  std::string out;
  out.reserve(mapped.size());
  for (std::size_t i = 0; i < mapped.size(); ++i) {
    if (StartsEscape(mapped, i)) {
      // "%2E" gives 2 * 16 + 14 = 46, a dot; i then skips both digits.
      out += static_cast<char>(HexDigitValue(mapped[i + 1]) * 16 + HexDigitValue(mapped[i + 2]));
      i += 2;
    } else {
      out += mapped[i];
    }
  }
  return out;
}

}  // namespace quorrin
