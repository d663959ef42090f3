#pragma once
// Shared modules loaded while the program runs (dlopen, LoadLibrary), and the program's own
// file, beside which they are installed.
#include <string>

namespace quorrin {

// The running program's own file, absolute; empty where the system does not say.
std::string ProgramFilePath();

// What loading a module for one of its functions gave.
struct ModuleFunction {
  bool loaded = false;      // the module is loaded (and stays so until the process ends)
  void* address = nullptr;  // the function; null when the module does not export it
  std::string reason;       // why the module did not load, in the system's words
};

// Loads the module at path and looks up the function the module exports under symbol.
ModuleFunction LoadModuleFunction(const std::string& path, const char* symbol);

}  // namespace quorrin
