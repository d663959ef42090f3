#pragma once
// Finds and loads the image module of the tga command.
#include <ostream>
#include <string>

#include "TgaConversion.h"

namespace quorrin::cli {

// The module beside the program, where both the build tree and an installation put it;
// QUORRIN_TGA_MODULE names another.
std::string TgaModulePath();

// The module's converter; nullptr after "Cannot load the image module PATH: why" on err. The
// module stays loaded: the process ends soon after the conversion.
TgaConvertFunction LoadTgaModule(std::ostream& err);

}  // namespace quorrin::cli
