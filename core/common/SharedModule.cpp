/*
 * Finds the running program's own file and loads a shared module for one exported function, using
 * the Windows loader calls under _WIN32 and /proc or the dynamic loader elsewhere, and reports
 * failure in the return value instead of raising.
 */
#include "common/SharedModule.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "common/NativePath.h"

namespace quorrin {

std::string ProgramFilePath() {
  namespace fs = std::filesystem;
#ifdef _WIN32
  // 32768 wide characters covers the longest path Windows allows with the long-path prefix; a
  // length that reaches the buffer size means the name was cut, so empty is returned.
  wchar_t path[32768];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
  if (length == 0 || length >= sizeof path / sizeof path[0]) return {};
  return WithoutLongPathPrefix(Utf8Text(std::wstring(path, length)));
#else
  std::error_code error;
  // Where the link cannot be read, error is set and the loader is asked instead.
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) return Utf8Path(program);
  // Elsewhere the loader knows which file holds this code, the program itself (this library
  // is linked statically).
  Dl_info info;
  if (::dladdr(reinterpret_cast<void*>(&ProgramFilePath), &info) != 0 && info.dli_fname) {
    // absolute resolves a relative dli_fname against the current directory.
    program = fs::absolute(info.dli_fname, error);
    if (!error) return Utf8Path(program);
  }
  return {};
#endif
}

ModuleFunction LoadModuleFunction(const std::string& path, const char* symbol) {
  ModuleFunction found;
#ifdef _WIN32
  HMODULE module = ::LoadLibraryW(WidePath(path).c_str());
  if (!module) {
    found.reason = "error " + std::to_string(::GetLastError());
    return found;
  }
  // Through void*: FARPROC is declared without the function's parameters.
  found.address = reinterpret_cast<void*>(::GetProcAddress(module, symbol));
#else
  // RTLD_NOW resolves every symbol now, so a module with unresolved dependencies fails here with
  // dlerror's text rather than at a later call.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    found.reason = why ? why : "unknown error";
    return found;
  }
  found.address = ::dlsym(module, symbol);
#endif
  // Set even when address is null, so a module without the symbol is told apart from one that did
  // not load.
  found.loaded = true;
  return found;
}

}  // namespace quorrin
