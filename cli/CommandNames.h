#pragma once
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace quorrin::cli {

// The commands a user may type, in the order they were defined; hidden ones are left out.
std::vector<CLI::App*> VisibleCommands(CLI::App& app);

// "run, check, tga, ..." from the same definitions, for messages.
std::string CommandList(CLI::App& app);

// The first word of the command line that stands where a command belongs and names none, or
// an empty string.
std::string UnknownCommand(CLI::App& app, int argc, char** argv);

// The command named on the command line, or the program itself before one.
CLI::App& CommandGiven(CLI::App& app, int argc, char** argv);

// The first "--name" word after the command that names none of the command's options (or the
// program's, before a command), or an empty string. Parsing alone would first complain about
// a required option that is missing, which hides a misspelt one.
std::string UnknownOption(CLI::App& app, int argc, char** argv);

}  // namespace quorrin::cli
