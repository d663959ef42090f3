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

namespace {

bool HasLongOption(CLI::App& app, const std::string& name) {
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& long_name : option->get_lnames())
      if (long_name == name) return true;
  }
  return false;
}

}  // namespace

CLI::App& CommandGiven(CLI::App& app, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.empty() || word.front() == '-') continue;
    for (CLI::App* command : app.get_subcommands({}))
      if (command->get_name() == word) return *command;
    break;
  }
  return app;
}

std::string UnknownOption(CLI::App& app, int argc, char** argv) {
  CLI::App& command = CommandGiven(app, argc, argv);
  bool after_command = &command == &app;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--") break;
    if (word == command.get_name()) after_command = true;
    if (word.rfind("--", 0) != 0) continue;
    const std::string name = word.substr(2, word.find('=') - 2);
    if (!HasLongOption(after_command ? command : app, name)) return "--" + name;
  }
  return {};
}

}  // namespace quorrin::cli
