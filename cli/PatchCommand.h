#pragma once
#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>

namespace quorrin::cli {

// "patch create", "patch apply" and "patch info": a translation made into one checked file
// that players apply to their own copy of the game.
void AddPatchCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                     std::function<int()>& action);

}  // namespace quorrin::cli
