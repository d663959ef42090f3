#pragma once
// Dump objects and hand-made dumps shared by the INI-style tests.
#include <cstdio>
#include <string>

#include "textobject/Textobject.h"

namespace quorrin::test {

// The settings of the main window's instance.
inline TTextObject MainWindowTextObject(const std::string& path) {
  TTextObject object;
  object.TextStyle = IniStyle;
  object.NoErrors = true;
  object.AsciiZ = true;
  object.ClearBounds = true;
  object.LinuxFormat = true;
  object.TextAlign = 1;
  object.FileName = path;
  return object;
}

inline std::string HeadLine(std::uint32_t number) {
  char head[32];
  std::snprintf(head, sizeof head, "[0x%08X]\r\n", number);
  return head;
}

inline std::string Block(std::uint32_t number, const std::string& text) {
  return HeadLine(number) + text + "\r\n";
}

// The UTF-16LE form of ASCII text.
inline std::string Widen(const std::string& text) {
  std::string wide;
  for (char c : text) wide += {c, '\0'};
  return wide;
}

}  // namespace quorrin::test
