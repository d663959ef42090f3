#pragma once
#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>

namespace quorrin::cli {

// "help [COMMAND]": the program's help, or a command's.
void AddHelpCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                    std::function<int()>& action);

}  // namespace quorrin::cli
