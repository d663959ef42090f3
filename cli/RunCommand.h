#pragma once
#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>

namespace quorrin::cli {

// "run": the processing run over the paths given, or over a directory scan.
void AddRunCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                   std::function<int()>& action);

}  // namespace quorrin::cli
