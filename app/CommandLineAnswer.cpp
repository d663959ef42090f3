/*
 * Decides from the program's arguments whether to print the help or the version text instead of
 * opening the window.
 */
#include "CommandLineAnswer.h"

#include "Version.h"

namespace quorrin::app {

std::optional<std::string> CommandLineAnswer(const std::vector<std::string>& args) {
  // Arguments are scanned in order and the first of --version, --help or -h decides, so "--help
  // --version" prints the help. Every other argument, file names included, is passed over here.
  for (const std::string& arg : args) {
    if (arg == "--version") return std::string("quorrin ") + kVersion + "\n";
    if (arg == "--help" || arg == "-h") {
      return "Usage: quorrin [OPTIONS] [FILE...]\n"
             "Quorrin Tool's window: extracts the text and files of a game for translation and "
             "puts the edited files back.\n"
             "\n"
             "The files given (data packs, scripts, text splits, result logs or project lists, "
             "of one kind) fill the job list as if picked in the open dialog. A translation patch "
             "(FILE.qpatch) opens the dialog that applies it to a copy of the game.\n"
             "\n"
             "Options:\n"
             "  -h, --help     Print this help and exit\n"
             "  --version      Print the program's version and exit\n"
             "\n"
             "Qt's own options (such as -platform) are understood too. The same work without a "
             "window: quorrin-cli.\n";
    }
  }
  // No recognised option was given, so the caller goes on to open the window.
  return std::nullopt;
}

}  // namespace quorrin::app
