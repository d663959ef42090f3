#pragma once
// Pictures as PIL (python3-pil), an image reader nobody here wrote, reads them.
#include <cstdlib>
#include <sstream>
#include <string>

#include "support/ShellOutput.h"

namespace quorrin::test {

// The interpreter that has PIL: python3 on the path, else the system's; empty without one.
inline const std::string& PythonWithPil() {
  static const std::string found = [] {
    for (const std::string python : {"python3", "/usr/bin/python3"}) {
      if (std::system((python + " -c 'import PIL' >/dev/null 2>&1").c_str()) == 0) return python;
    }
    return std::string();
  }();
  return found;
}

// Width, height and R, G, B bytes top row first, left to right; width -1 when PIL failed.
struct PilPicture {
  int width = -1;
  int height = -1;
  std::string rgb;
};

inline PilPicture ReadWithPil(const std::string& path) {
  const std::string command = PythonWithPil() + " '" + QUORRIN_TESTS_DIR +
                              "/support/pil_rgb.py' '" + path + "' 2>/dev/null";
  PilPicture picture;
  std::istringstream lines(ShellOutput(command));
  std::string hex;
  if (!(lines >> picture.width >> picture.height >> hex)) return {};
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    picture.rgb += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return picture;
}

}  // namespace quorrin::test

#define QUORRIN_REQUIRE_PIL()                                                           \
  do {                                                                                  \
    if (quorrin::test::PythonWithPil().empty()) {                                       \
      GTEST_SKIP() << "python3 with PIL (Debian package python3-pil) is not installed"; \
    }                                                                                   \
  } while (false)
