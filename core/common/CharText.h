#pragma once
// Character classes of the texts the engine parses, independent of the user's locale.

namespace quorrin {

// Space, tab, LF, vertical tab, form feed or CR: what "%X" and "%d" skip.
inline bool IsBlank(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The value of a hexadecimal digit of either case; -1 for any other character.
inline int HexDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace quorrin
