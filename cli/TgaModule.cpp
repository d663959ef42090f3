// The image module: the tga command's conversion, built as a library of its own.
#include <exception>
#include <string>

#include "TgaConversion.h"
#include "TgaFile.h"
#include "common/ModuleExport.h"

using quorrin::cli::TgaConversion;
using quorrin::cli::TgaReportFunction;

extern "C" QUORRIN_MODULE_EXPORT int quorrin_tga_convert(const TgaConversion* conversion,
                                                         TgaReportFunction report, void* context) {
  std::string message;
  try {
    // Every option works on one pixel at a time: the rows stream through a small buffer.
    quorrin::tga::Conversion options;
    if (conversion->depth != 0) options.depth = static_cast<std::uint16_t>(conversion->depth);
    options.swap_rb = conversion->swap_rb != 0;
    if (conversion->rgb565 != 0) options.layout = quorrin::tga::Layout16::kR5G6B5;
    quorrin::tga::ConvertFile(conversion->input, conversion->output, options);
    return 0;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Unknown error";
  }
  report(context, message.c_str());
  return 1;
}
