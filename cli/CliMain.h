/*
 * Runs the command line and returns one of the ExitStatus values.
 */
#pragma once
#include <ostream>

#include "ExitStatus.h"

namespace quorrin::cli {

int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace quorrin::cli
