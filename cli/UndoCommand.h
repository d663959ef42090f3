#pragma once
#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>

namespace quorrin::cli {

// "undo": puts back the game files as they were before the most recent insertion run into the
// target directory.
void AddUndoCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                    std::function<int()>& action);

}  // namespace quorrin::cli
