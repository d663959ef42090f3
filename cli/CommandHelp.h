#pragma once
// The help of a command, headed by the program and the commands in front of it as the user
// typed them ("quorrin-cli po export").
#include <CLI/CLI.hpp>

#include <string>

namespace quorrin::cli {

inline std::string CommandHelp(const CLI::App& command) {
  std::string prefix;
  for (const CLI::App* parent = command.get_parent(); parent; parent = parent->get_parent())
    prefix = parent->get_name() + (prefix.empty() ? "" : " ") + prefix;
  return command.get_parent() ? command.help(prefix) : command.help();
}

}  // namespace quorrin::cli
