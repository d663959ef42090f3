#pragma once
// What a shell command prints on standard output, for tests that ask tools nobody here wrote.
#include <array>
#include <cstdio>
#include <string>

namespace quorrin::test {

inline std::string ShellOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer;
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
      output.append(buffer.data(), got);
    pclose(pipe);
  }
  return output;
}

}  // namespace quorrin::test
