/*
 * Generates a bash completion script from the CLI11 definitions of the program and its commands.
 * BashCompletion walks the visible commands; OptionWords gives the option names to offer, and
 * ValueArms adds, per command, a case that completes the value after an option, either from its
 * allowed set (parsed by Choices out of the type name) or as a file name. The script looks for the
 * first command name on the line and then completes that command's words. AddCompletionCommand
 * registers a hidden command whose parse callback only stores the action that prints the script.
 */
#include "BashCompletion.h"

#include <vector>

#include "CommandNames.h"
#include "ExitStatus.h"

namespace quorrin::cli {

namespace {

std::string Joined(const std::vector<std::string>& words, const std::string& between) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : between) + word;
  return text;
}

// The names of the options, as typed ("--target", "-h").
std::vector<std::string> OptionWords(CLI::App& app) {
  std::vector<std::string> words;
  for (const CLI::Option* option : app.get_options()) {
    // Positional arguments have no name to type, so they are not offered.
    if (!option->nonpositional()) continue;
    for (const std::string& name : option->get_lnames()) words.push_back("--" + name);
    for (const std::string& name : option->get_snames()) words.push_back("-" + name);
  }
  return words;
}

// The values of an option checked against a set, as its type name shows them: "TEXT:{a,b}".
std::vector<std::string> Choices(const CLI::Option& option) {
  const std::string type = option.get_type_name();
  const std::size_t open = type.find('{');
  // If '{' is missing, searching from npos also yields npos, so one check below covers both. For
  // "TEXT:{a,b}", open is 5 and close is 9, and the loop yields "a" and "b"; empty pieces such as
  // in "{a,,b}" are skipped.
  const std::size_t close = type.find('}', open);
  std::vector<std::string> choices;
  if (open == std::string::npos || close == std::string::npos) return choices;
  std::size_t start = open + 1;
  while (start < close) {
    std::size_t end = type.find(',', start);
    if (end == std::string::npos || end > close) end = close;
    if (end > start) choices.push_back(type.substr(start, end - start));
    start = end + 1;
  }
  return choices;
}

// The case arms that complete the value after an option that takes one.
std::string ValueArms(CLI::App& command) {
  std::string arms;
  for (const CLI::Option* option : command.get_options()) {
    // Flags expect no value, so only options that take one get an arm.
    if (!option->nonpositional() || option->get_items_expected_max() == 0) continue;
    std::vector<std::string> names;
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    const std::vector<std::string> choices = Choices(*option);
    arms += "        " + Joined(names, "|") + ") COMPREPLY=($(compgen " +
            (choices.empty() ? std::string("-f") : "-W '" + Joined(choices, " ") + "'") +
            " -- \"$cur\")); return ;;\n";
  }
  return arms;
}

}  // namespace

std::string BashCompletion(CLI::App& app) {
  const std::string program = app.get_name();
  std::string function = "_";
  // A dash is not kept in the function name, so "quorrin-cli" gives "_quorrin_cli".
  for (const char c : program) function += (c == '-' ? '_' : c);

  std::vector<std::string> names;
  for (const CLI::App* command : VisibleCommands(app)) names.push_back(command->get_name());
  // While no command is typed yet, the command names and the program's own options are offered
  // together.
  std::vector<std::string> top = names;
  for (const std::string& word : OptionWords(app)) top.push_back(word);

  std::string script = "# bash completion for " + program +
                       "; generated from the program's own command definitions.\n" + function +
                       "() {\n"
                       "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
                       "  local command= words= i\n"
                       "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
                       "    case ${COMP_WORDS[i]} in\n"
                       "      " +
                       Joined(names, "|") +
                       ") command=${COMP_WORDS[i]}; break ;;\n"
                       "    esac\n"
                       "  done\n"
                       "  case $command in\n"
                       "    '')\n"
                       "      COMPREPLY=($(compgen -W '" +
                       Joined(top, " ") +
                       "' -- \"$cur\"))\n"
                       "      return ;;\n";
  // A hidden command has no arm here and is never matched by the scan above, so after it only file
  // names are offered.
  for (CLI::App* command : VisibleCommands(app)) {
    script += "    " + command->get_name() + ")\n";
    const std::string arms = ValueArms(*command);
    // Value arms come first and return, so a value after an option is not completed as an option
    // or command.
    if (!arms.empty()) script += "      case $prev in\n" + arms + "      esac\n";
    // Right after a command with commands of its own, their names.
    std::vector<std::string> nested;
    for (const CLI::App* sub : VisibleCommands(*command)) nested.push_back(sub->get_name());
    if (!nested.empty())
      script += "      [[ $prev == " + command->get_name() +
                " && $cur != -* ]] && { COMPREPLY=($(compgen -W '" + Joined(nested, " ") +
                "' -- \"$cur\")); return; }\n";
    // The help command's argument is a command name.
    if (command->get_name() == "help")
      script += "      [[ $cur == -* ]] || { COMPREPLY=($(compgen -W '" + Joined(names, " ") +
                "' -- \"$cur\")); return; }\n";
    // The command's options, used by the final completion below when the current word starts with
    // a dash.
    script += "      words='" + Joined(OptionWords(*command), " ") + "' ;;\n";
  }
  script +=
      "  esac\n"
      "  if [[ $cur == -* ]]; then\n"
      "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
      "  else\n"
      "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      "  fi\n"
      "}\n"
      "complete -o filenames -F " +
      function + " " + program + "\n";
  return script;
}

void AddCompletionCommand(CLI::App& app, std::ostream& out, std::function<int()>& action) {
  CLI::App* completion = app.add_subcommand("bash-completion", "Print a bash completion script");
  // With an empty group the command stays out of the help and out of VisibleCommands, and so out
  // of the script it prints.
  completion->group("");
  // The callback runs during parsing and only stores the action; the caller runs it afterwards, so
  // app, out and action must outlive the parse.
  completion->callback([&action, &app, &out] {
    action = [&app, &out] {
      out << BashCompletion(app);
      return kExitOk;
    };
  });
}

}  // namespace quorrin::cli
