/*
 * Defines the "help" command. Its optional command name is kept in a shared string. With no name,
 * the action prints the program's help; otherwise it prints the help of the matching visible
 * command under the program's name. An unknown or hidden name gets an error that lists the
 * commands, and a usage status.
 */
#include "HelpCommand.h"

#include <memory>
#include <string>

#include "CommandNames.h"
#include "ExitStatus.h"

namespace quorrin::cli {

void AddHelpCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                    std::function<int()>& action) {
  auto name = std::make_shared<std::string>();
  CLI::App* help = app.add_subcommand("help", "Print this help, or the help of the command given");
  help->add_option("command", *name, "The command to tell about");
  help->callback([&action, &app, name, &out, &err] {
    action = [&app, name, &out, &err] {
      if (name->empty()) {
        // app.help() would tell about the command that runs, this one.
        out << app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
        return kExitOk;
      }
      for (const CLI::App* command : VisibleCommands(app)) {
        if (command->get_name() == *name) {
          out << command->help(app.get_name());
          return kExitOk;
        }
      }
      err << "Unknown command \"" << *name << "\"; the commands are: " << CommandList(app) << ".\n";
      return kExitUsage;
    };
  });
}

}  // namespace quorrin::cli
