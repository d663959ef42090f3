#pragma once
#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>
#include <string>

namespace quorrin::cli {

// A bash completion script for the program, made from its command and option definitions so
// that it cannot drift from them.
std::string BashCompletion(CLI::App& app);

// The hidden command "bash-completion" that prints it; the build installs its output.
void AddCompletionCommand(CLI::App& app, std::ostream& out, std::function<int()>& action);

}  // namespace quorrin::cli
