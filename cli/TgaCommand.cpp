/*
 * Registers the tga subcommand and converts an image through a loaded module. While parsing, CLI11
 * checks the --depth text with CheckDepth. ConvertTga then checks the low byte of the depth and
 * loads the module's convert function. It packs the options into a TgaConversion whose strings
 * point into the options, and passes a report callback that writes each message as a line to err.
 */
#include "TgaCommand.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include "ExitStatus.h"
#include "TgaModuleLoader.h"

namespace quorrin::cli {

namespace {

struct TgaOptions {
  std::string input;
  std::string output;
  std::optional<int> depth;
  bool swap_rb = false;
  bool rgb565 = false;
};

// Only the low byte counts; for example, 280 (0x118) has low byte 24 and is accepted.
bool IsConvertibleDepth(int depth) {
  const int low = depth & 0xFF;
  return low == 15 || low == 16 || low == 24 || low == 32;
}

int ConvertTga(const TgaOptions& options, std::ostream& err) {
  // Refused before the image module is loaded, so that the message can name the option.
  if (options.depth && !IsConvertibleDepth(*options.depth)) {
    err << "Unsupported TGA colour depth " << (*options.depth & 0xFF) << " given with --depth "
        << *options.depth << " (give 15, 16, 24 or 32): " << options.input << '\n';
    return kExitFailed;
  }
  const TgaConvertFunction convert = LoadTgaModule(err);
  if (!convert) return kExitFailed;
  // The depth goes as 0 when --depth is absent, and each flag as 0 or 1. The c_str pointers stay
  // valid because options outlives the call.
  const TgaConversion conversion{options.input.c_str(), options.output.c_str(),
                                 options.depth.value_or(0), options.swap_rb ? 1 : 0,
                                 options.rgb565 ? 1 : 0};
  // A lambda that captures nothing converts to a plain function pointer; the stream comes back
  // through the context pointer, here &err.
  const TgaReportFunction report = [](void* context, const char* message) {
    *static_cast<std::ostream*>(context) << message << '\n';
  };
  return convert(&conversion, report, &err) == 0 ? kExitOk : kExitFailed;
}

// CLI11 puts the option's name in front of the message.
std::string CheckDepth(std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number out of int range, or one outside 0 to 65535, gets the range message; 70000 does. 0
  // passes here and is refused by the low-byte check below.
  if (error == std::errc::result_out_of_range ||
      (error == std::errc() && (value < 0 || value > 65535)))
    return text + " is not between 1 and 65535";
  if (error != std::errc() || end != text.data() + text.size()) return text + " is not a number";
  // For example, 256 has low byte 0 and is refused, while 280 passes here and is checked again in
  // ConvertTga.
  if ((value & 0xFF) == 0)
    return text + " would leave the image without pixels; give 15, 16, 24 or 32";
  return {};
}

}  // namespace

void AddTgaCommand(CLI::App& app, std::ostream& /*out*/, std::ostream& err,
                   std::function<int()>& action) {
  auto options = std::make_shared<TgaOptions>();
  CLI::App* tga = app.add_subcommand(
      "tga",
      "Load an uncompressed true-colour TGA image (15, 16, 24 or 32 bits), optionally "
      "change its colour depth and exchange red and blue, and save it.");
  tga->add_option("IN", options->input, "TGA file to read")->required();
  tga->add_option("OUT", options->output, "TGA file to write; replaced when it exists")->required();
  tga->add_option("--depth", options->depth,
                  "New colour depth: 15, 16, 24 or 32 (only the low 8 bits count); the picture "
                  "is converted")
      ->check(CLI::Validator(CheckDepth, "15, 16, 24 or 32"));
  tga->add_flag("--swap-rb", options->swap_rb,
                "Exchange the red and blue channels (after the depth change)");
  tga->add_flag("--rgb565", options->rgb565,
                "Read and write 16-bit pixels as 5-6-5 (red, green, blue), the layout some games "
                "store; without it they are 5-5-5 with an attribute bit, as the TGA format "
                "defines and image editors write them");
  tga->callback(
      [&action, options, &err] { action = [options, &err] { return ConvertTga(*options, err); }; });
}

}  // namespace quorrin::cli
