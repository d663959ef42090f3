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

CLI::App* SubcommandNamed(CLI::App& app, const std::string& word) {
  for (CLI::App* command : app.get_subcommands({}))
    if (command->get_name() == word) return command;
  return nullptr;
}

}  // namespace

CLI::App& CommandGiven(CLI::App& app, int argc, char** argv) {
  // Down the nested commands (po export) as far as the words name them.
  CLI::App* command = &app;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.empty() || word.front() == '-') continue;
    CLI::App* sub = SubcommandNamed(*command, word);
    if (!sub) break;
    command = sub;
  }
  return *command;
}

std::string UnknownOption(CLI::App& app, int argc, char** argv) {
  // Each option is looked up in the command named last before it.
  CLI::App* command = &app;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--") break;
    if (word.rfind("--", 0) != 0) {
      if (CLI::App* sub = SubcommandNamed(*command, word)) command = sub;
      continue;
    }
    const std::string name = word.substr(2, word.find('=') - 2);
    if (!HasLongOption(*command, name)) return "--" + name;
  }
  return {};
}

}  // namespace quorrin::cli
