#include "TgaModuleLoader.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace quorrin::cli {

namespace {

namespace fs = std::filesystem;

// The running program's own file; empty where the system does not say.
fs::path ProgramPath() {
#ifdef _WIN32
  wchar_t path[32768];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
  if (length == 0 || length >= sizeof path / sizeof path[0]) return {};
  return fs::path(std::wstring(path, length));
#else
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) return program;
  // Elsewhere the loader knows which file holds this code, the program itself.
  Dl_info info;
  if (::dladdr(reinterpret_cast<void*>(&ProgramPath), &info) != 0 && info.dli_fname) {
    program = fs::absolute(info.dli_fname, error);
    if (!error) return program;
  }
  return {};
#endif
}

}  // namespace

std::string TgaModulePath() {
  if (const char* given = std::getenv("QUORRIN_TGA_MODULE"); given && *given) return given;
  const fs::path program = ProgramPath();
  if (program.empty()) return QUORRIN_TGA_MODULE_NAME;
  return (program.parent_path() / QUORRIN_MODULE_FROM_PROGRAM / QUORRIN_TGA_MODULE_NAME)
      .lexically_normal()
      .string();
}

TgaConvertFunction LoadTgaModule(std::ostream& err) {
  const std::string path = TgaModulePath();
#ifdef QUORRIN_NO_TGA_MODULE
  // Built without Qt: only a module named by the variable can be loaded.
  const char* given = std::getenv("QUORRIN_TGA_MODULE");
  if (!given || !*given) {
    err << "Cannot load the image module " << path << ": this build has none (it needs Qt)\n";
    return nullptr;
  }
#endif
#ifdef _WIN32
  HMODULE module = ::LoadLibraryW(fs::path(path).c_str());
  if (!module) {
    const DWORD why = ::GetLastError();  // before the stream's calls change it
    err << "Cannot load the image module " << path << ": error " << why << '\n';
    return nullptr;
  }
  // Through void*: FARPROC is declared without the converter's parameters.
  auto convert = reinterpret_cast<TgaConvertFunction>(
      reinterpret_cast<void*>(::GetProcAddress(module, kTgaConvertSymbol)));
#else
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    err << "Cannot load the image module " << path << ": " << (why ? why : "unknown error") << '\n';
    return nullptr;
  }
  auto convert = reinterpret_cast<TgaConvertFunction>(::dlsym(module, kTgaConvertSymbol));
#endif
  if (!convert) err << "Cannot load the image module " << path << ": it has no converter\n";
  return convert;
}

}  // namespace quorrin::cli
