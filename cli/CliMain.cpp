#include "CliMain.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <vector>

#include "CheckCommand.h"
#include "PoCommand.h"
#include "RunCommand.h"
#include "TgaCommand.h"
#include "UndoCommand.h"

namespace quorrin::cli {

int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "Quorrin Tool: extracts the text and files of a game for translation and puts "
      "the edited files back.",
      "quorrin-cli"};
  app.require_subcommand(1);

  // Each command registers its options and sets the action to run after parsing.
  std::function<int()> action;
  AddRunCommand(app, out, err, action);
  AddCheckCommand(app, out, err, action);
  AddPoCommand(app, out, err, action);
  AddTgaCommand(app, out, err, action);
  AddUndoCommand(app, out, err, action);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    err << e.what() << "\n\n";
    const CLI::App* failed = &app;
    for (const CLI::App* sub : app.get_subcommands()) failed = sub;
    // A command's help names the program in front of it, as the user typed it.
    err << (failed == &app ? app.help() : failed->help(app.get_name()));
    return kExitUsage;
  }
  return action ? action() : kExitUsage;
}

}  // namespace quorrin::cli
