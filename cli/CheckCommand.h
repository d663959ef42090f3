#pragma once
#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>

namespace quorrin::cli {

// "check": tells what an insertion run of the result logs and project lists given would do,
// writing nothing.
void AddCheckCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                     std::function<int()>& action);

}  // namespace quorrin::cli
