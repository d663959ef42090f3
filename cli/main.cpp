/*
 * Converts the arguments to UTF-8 strings and hands RunCli an argv-style array of pointers into
 * them, ending in nullptr like the original argv.
 */
#include <iostream>
#include <string>
#include <vector>

#include "CliMain.h"
#include "common/Console.h"

int main(int argc, char** argv) {
  quorrin::UseUtf8Console();
  std::vector<std::string> arguments = quorrin::Utf8Arguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return quorrin::cli::RunCli(static_cast<int>(arguments.size()), pointers.data(), std::cout,
                              std::cerr);
}
