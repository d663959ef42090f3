/*
 * Checks whether a name can be stored as a file name on Windows or on Linux, and returns the
 * problem as a phrase that finishes a sentence, or an empty string when there is none.
 * NameProblemOfStoredName picks the rules of the platform it is built for; on Windows those add a
 * UTF-8 check, since names there become UTF-16. WindowsPathNameProblem walks a whole path: it
 * skips the prefix, the server and share, and the drive, then checks each remaining element by the
 * same Windows rules. NameForMessage and IsValidUtf8 serve the messages and checks.
 */
#include "common/FileNameRule.h"

#include <array>

namespace quorrin {

namespace {

// ASCII only, so no locale setting changes which names count as devices.
char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

// Windows takes the part before the first dot, with trailing spaces dropped, as the name of
// the device: "con.txt" and "CON .log" open the console.
bool IsWindowsDeviceName(std::string_view name) {
  // npos as the length keeps the whole name when it has no dot.
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  std::string upper;
  for (char c : stem) upper += AsciiUpper(c);
  static constexpr std::array<std::string_view, 4> kFixed = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view fixed : kFixed) {
    if (upper == fixed) return true;
  }
  // COM and LPT need a digit after them; "COM" alone is an ordinary name.
  if (upper.size() < 4) return false;
  const std::string_view kind = std::string_view(upper).substr(0, 3);
  if (kind != "COM" && kind != "LPT") return false;
  // Windows counts the superscripts 1, 2 and 3 of Latin-1 (here in UTF-8) as digits too.
  const std::string_view digit = std::string_view(upper).substr(3);
  if (digit.size() == 1) return digit[0] >= '1' && digit[0] <= '9';
  // Each superscript takes two bytes, so the rest after the prefix is two bytes long. "COM10" has
  // the two-byte rest "10", matches none of them, and is not a device.
  return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

bool IsControlCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

bool WindowsCannotHoldCharacter(char c) {
  return IsControlCharacter(c) || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
}

std::string NameProblemOnWindows(std::string_view name) {
  if (name.empty()) return "it is empty";
  for (char c : name) {
    // Checked before the forbidden set, which also covers control characters, so an unprintable
    // byte is never quoted in the message.
    if (IsControlCharacter(c)) return "it holds a control character";
    if (WindowsCannotHoldCharacter(c)) return std::string("it holds the character ") + c;
  }
  // Windows drops a trailing dot or space when it creates a file, so the name on disk would differ
  // from the one asked for.
  if (name.back() == '.' || name.back() == ' ') return "it ends in a dot or a space";
  if (IsWindowsDeviceName(name)) return "it is the name of a device on Windows";
  return {};
}

namespace {

// Names are UTF-16 on Windows: bytes that are no UTF-8 text would reach the disk as another name.
std::string UnicodeNameProblemOnWindows(std::string_view name) {
  std::string problem = NameProblemOnWindows(name);
  if (problem.empty() && !IsValidUtf8(name)) problem = "it is not UTF-8 text";
  return problem;
}

}  // namespace

std::string NameProblemOnLinux(std::string_view name) {
  if (name.empty()) return "it is empty";
  // Only these rules apply on Linux: every other byte is allowed, and no length limit is checked
  // here.
  if (name == "." || name == "..") return "it names a folder itself";
  if (name.find('/') != std::string_view::npos) return "it holds the character /";
  if (name.find('\0') != std::string_view::npos) return "it holds a zero byte";
  return {};
}

std::string NameProblemOfStoredName(std::string_view name) {
#ifdef _WIN32
  return UnicodeNameProblemOnWindows(name);
#else
  return NameProblemOnLinux(name);
#endif
}

std::optional<PathNameProblem> WindowsPathNameProblem(std::string_view path) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  // Moves past count elements, each with the separators after it, and stops at the end of the
  // path.
  const auto skip_elements = [&](std::size_t at, int count) {
    for (; count > 0 && at < path.size(); --count) {
      while (at < path.size() && !separator(path[at])) ++at;
      while (at < path.size() && separator(path[at])) ++at;
    }
    return at;
  };
  std::size_t at = 0;
  bool drive_may_follow = true;
  // \\?\C:\..., \\?\UNC\server\share\..., \\server\share\...
  if (path.size() >= 4 && separator(path[0]) && separator(path[1]) &&
      (path[2] == '?' || path[2] == '.') && separator(path[3])) {
    at = 4;
    if (path.substr(at, 4) == "UNC\\" || path.substr(at, 4) == "UNC/") {
      // UNC plus server and share makes three elements before the path proper.
      at = skip_elements(at, 3);
      drive_may_follow = false;
    }
  } else if (path.size() >= 2 && separator(path[0]) && separator(path[1])) {
    at = skip_elements(2, 2);
    drive_may_follow = false;
  }
  // A drive letter is skipped only where one can stand, so "C:" is not checked as a name, while a
  // colon in a later element, as in "a:b", is caught.
  if (drive_may_follow && path.size() >= at + 2 && path[at + 1] == ':' &&
      ((path[at] >= 'A' && path[at] <= 'Z') || (path[at] >= 'a' && path[at] <= 'z')))
    at += 2;
  while (at < path.size()) {
    std::size_t end = at;
    while (end < path.size() && !separator(path[end])) ++end;
    const std::string_view element = path.substr(at, end - at);
    // Empty elements left by doubled or trailing separators, and "." and "..", are not names and
    // are passed over.
    if (!element.empty() && element != "." && element != "..") {
      std::string problem = UnicodeNameProblemOnWindows(element);
      if (!problem.empty()) return PathNameProblem{std::string(element), problem};
    }
    // Steps past the separator; after the last element, end is the path's size and the loop ends.
    at = end + 1;
  }
  return std::nullopt;
}

std::string NameForMessage(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    // Control characters become '?', so the name prints on one line.
    if (IsControlCharacter(c)) c = '?';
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
    // low and high bound the second byte. They are narrowed for E0, ED, F0 and F4 to refuse
    // overlong forms, surrogates and code points past U+10FFFF.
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
      // C0, C1, F5 and above never begin a sequence, and neither does a lone continuation byte
      // from 80 to BF.
      return false;
    }
    // A sequence cut off by the end of the text fails here: a lead byte E2 with only one byte
    // after it is rejected.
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
