#include <iostream>

#include "CliMain.h"

int main(int argc, char** argv) {
  return quorrin::cli::RunCli(argc, argv, std::cout, std::cerr);
}
