#pragma once
// What the window program answers on its command line without opening a window.
#include <optional>
#include <string>
#include <vector>

namespace quorrin::app {

// The text to print for --help or --version (the first of them given), or nullopt to open the
// window. args are the program's arguments without its name.
std::optional<std::string> CommandLineAnswer(const std::vector<std::string>& args);

}  // namespace quorrin::app
