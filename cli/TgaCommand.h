#pragma once
#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>

namespace quorrin::cli {

// "tga": loads a TGA image, optionally changes its depth and exchanges red and blue, saves it.
void AddTgaCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                   std::function<int()>& action);

}  // namespace quorrin::cli
