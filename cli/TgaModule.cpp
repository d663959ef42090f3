// The image module: the tga command's conversion, built as a library of its own that links Qt.
#include <exception>
#include <string>

#include "TTarga.h"
#include "TgaConversion.h"

#ifdef _WIN32
#define QUORRIN_MODULE_EXPORT __declspec(dllexport)
#else
#define QUORRIN_MODULE_EXPORT __attribute__((visibility("default")))
#endif

using quorrin::cli::TgaConversion;
using quorrin::cli::TgaReportFunction;

extern "C" QUORRIN_MODULE_EXPORT int quorrin_tga_convert(const TgaConversion* conversion,
                                                         TgaReportFunction report, void* context) {
  std::string message;
  try {
    quorrin::TTarga targa;
    targa.LoadFromFile(conversion->input);
    if (conversion->depth != 0) {
      targa.ResetImage = true;
      targa.SetDepth(static_cast<std::uint16_t>(conversion->depth));
    }
    if (conversion->swap_rb) targa.ReverseColors();
    targa.SaveToFile(conversion->output);
    return 0;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Unknown error";
  }
  report(context, message.c_str());
  return 1;
}
