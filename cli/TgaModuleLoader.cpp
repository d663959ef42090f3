/*
 * Works out where the image module is, either from the QUORRIN_TGA_MODULE variable or beside the
 * program, and loads its converter function. Each failure is written to err, and the caller then
 * gets nullptr.
 */
#include "TgaModuleLoader.h"

#include <cstdlib>

#include "common/NativePath.h"
#include "common/SharedModule.h"

namespace quorrin::cli {

std::string TgaModulePath() {
  if (const char* given = std::getenv("QUORRIN_TGA_MODULE"); given && *given) return given;
  const std::string program = ProgramFilePath();
  // When the program's own path is unknown, only the bare module name is returned.
  if (program.empty()) return QUORRIN_TGA_MODULE_NAME;
  return Utf8Path(
      (NativePath(program).parent_path() / QUORRIN_MODULE_FROM_PROGRAM / QUORRIN_TGA_MODULE_NAME)
          .lexically_normal());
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
  const ModuleFunction found = LoadModuleFunction(path, kTgaConvertSymbol);
  if (!found.loaded) {
    err << "Cannot load the image module " << path << ": " << found.reason << '\n';
    return nullptr;
  }
  // A module that loads but lacks the converter symbol leaves a null address here, which is
  // reported as having no converter.
  auto convert = reinterpret_cast<TgaConvertFunction>(found.address);
  if (!convert) err << "Cannot load the image module " << path << ": it has no converter\n";
  return convert;
}

}  // namespace quorrin::cli
