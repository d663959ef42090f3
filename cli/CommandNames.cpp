#include "CommandNames.h"

namespace quorrin::cli {

std::vector<CLI::App*> VisibleCommands(CLI::App& app) {
  // Option groups are nameless subcommands; a hidden command has no help group.
  return app.get_subcommands(
      [](CLI::App* sub) { return !sub->get_name().empty() && !sub->get_group().empty(); });
}

std::string CommandList(CLI::App& app) {
  std::string list;
  for (const CLI::App* command : VisibleCommands(app))
    list += (list.empty() ? "" : ", ") + command->get_name();
  return list;
}

std::string UnknownCommand(CLI::App& app, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.empty() || word.front() == '-') continue;
    // Hidden commands are still commands.
    for (const CLI::App* command : app.get_subcommands({}))
      if (command->get_name() == word) return {};
    return word;
  }
  return {};
}

}  // namespace quorrin::cli
