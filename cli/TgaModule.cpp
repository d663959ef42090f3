// The image module: the tga command's conversion, built as a library of its own that links Qt.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

#include "TTarga.h"
#include "TgaConversion.h"

using quorrin::cli::TgaConversion;

extern "C" __attribute__((visibility("default"))) int quorrin_tga_convert(
    const TgaConversion* conversion, char* error, std::size_t error_size) {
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
  if (error_size > 0) {
    const std::size_t length = std::min(message.size(), error_size - 1);
    std::memcpy(error, message.data(), length);
    error[length] = '\0';
  }
  return 1;
}
