/*
 * Runs the command-line program. RunCli builds the CLI11 app, lets each command register itself
 * and a callback that stores the action to run, and checks the raw arguments for an unknown
 * command or option before parsing so that the message names the mistake. Help, version and parse
 * errors end the run with their text; otherwise the stored action gives the exit status.
 */
#include "CliMain.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

#include "BashCompletion.h"
#include "CheckCommand.h"
#include "CommandHelp.h"
#include "CommandNames.h"
#include "HelpCommand.h"
#include "ListCommand.h"
#include "PatchCommand.h"
#include "PoCommand.h"
#include "RunCommand.h"
#include "TgaCommand.h"
#include "UndoCommand.h"
#include "Version.h"

namespace quorrin::cli {

int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "Quorrin Tool: extracts the text and files of a game for translation and puts "
      "the edited files back.",
      "quorrin-cli"};
  // Exactly one command is required, so a bare program name fails to parse.
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("quorrin-cli ") + kVersion,
                       "Print the program's version and exit");
  app.set_help_all_flag("--help-all", "Print the help of every command");

  // Each command registers its options and sets the action to run after parsing.
  std::function<int()> action;
  AddRunCommand(app, out, err, action);
  AddCheckCommand(app, out, err, action);
  AddListCommand(app, out, err, action);
  AddPoCommand(app, out, err, action);
  AddPatchCommand(app, out, err, action);
  AddTgaCommand(app, out, err, action);
  AddUndoCommand(app, out, err, action);
  AddHelpCommand(app, out, err, action);
  AddCompletionCommand(app, out, action);

  // This check runs before parsing so the message lists the real commands rather than a generic
  // parser error.
  if (const std::string unknown = UnknownCommand(app, argc, argv); !unknown.empty()) {
    err << "Unknown command \"" << unknown << "\"; the commands are: " << CommandList(app)
        << ".\n\n"
        << app.help();
    return kExitUsage;
  }
  if (const std::string unknown = UnknownOption(app, argc, argv); !unknown.empty()) {
    CLI::App& command = CommandGiven(app, argc, argv);
    err << "Unknown option " << unknown << ".\n\n" << CommandHelp(command);
    return kExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << '\n';
    return kExitOk;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    err << e.what() << "\n\n";
    CLI::App* failed = &app;
    while (!failed->get_subcommands().empty()) failed = failed->get_subcommands().back();
    err << CommandHelp(*failed);
    return kExitUsage;
  }
  // If no command callback ran, no action was set and the status is a usage error.
  return action ? action() : kExitUsage;
}

}  // namespace quorrin::cli
