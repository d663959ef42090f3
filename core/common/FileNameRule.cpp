#include "common/FileNameRule.h"

#include <array>

namespace quorrin {

namespace {

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Windows takes the part before the first dot, with trailing spaces dropped, as the name of
// the device: "con.txt" and "CON .log" open the console.
bool IsDeviceName(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  std::string upper;
  for (char c : stem) upper += AsciiUpper(c);
  static constexpr std::array<std::string_view, 4> kFixed = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view fixed : kFixed) {
    if (upper == fixed) return true;
  }
  if (upper.size() < 4) return false;
  const std::string_view kind = std::string_view(upper).substr(0, 3);
  if (kind != "COM" && kind != "LPT") return false;
  // Windows counts the superscripts 1, 2 and 3 of Latin-1 (here in UTF-8) as digits too.
  const std::string_view digit = std::string_view(upper).substr(3);
  if (digit.size() == 1) return digit[0] >= '1' && digit[0] <= '9';
  return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

std::string NameProblemOnWindows(std::string_view name) {
  if (name.empty()) return "it is empty";
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return "it holds a control character";
    if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
      return std::string("it holds the character ") + c;
  }
  if (name.back() == '.' || name.back() == ' ') return "it ends in a dot or a space";
  if (IsDeviceName(name)) return "it is the name of a device on Windows";
  return {};
}

std::string NameProblemOfStoredName(std::string_view name) {
  std::string problem = NameProblemOnWindows(name);
#ifdef _WIN32
  if (problem.empty() && !IsValidUtf8(name)) problem = "it is not UTF-8 text";
#endif
  return problem;
}

std::string NameForMessage(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end - p) < length) return false;
    if (p[1] < low || p[1] > high) return false;
    for (std::size_t i = 2; i < length; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    p += length;
  }
  return true;
}

}  // namespace quorrin
