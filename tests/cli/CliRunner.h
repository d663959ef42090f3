/*
 * Runs the CLI entry point in process with "quorrin-cli" put in front as argv[0], and gathers its
 * exit status and both output streams into a CliResult.
 */
#pragma once
// Runs quorrin-cli in process and captures what it prints.
#include <sstream>
#include <string>
#include <vector>

#include "CliMain.h"

namespace quorrin::test {

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

inline CliResult RunCliArgs(std::vector<std::string> args) {
  args.insert(args.begin(), "quorrin-cli");
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  std::ostringstream out, err;
  const int status = cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

}  // namespace quorrin::test
