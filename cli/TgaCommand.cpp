#include "TgaCommand.h"

#include <memory>
#include <optional>
#include <string>

#include "ExitStatus.h"
#include "TTarga.h"

namespace quorrin::cli {

namespace {

struct TgaOptions {
  std::string input;
  std::string output;
  std::optional<int> depth;
  bool swap_rb = false;
};

int ConvertTga(const TgaOptions& options, std::ostream& err) {
  try {
    TTarga targa;
    targa.LoadFromFile(options.input);
    if (options.depth) {
      targa.ResetImage = true;
      targa.SetDepth(static_cast<std::uint16_t>(*options.depth));
    }
    if (options.swap_rb) targa.ReverseColors();
    targa.SaveToFile(options.output);
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return kExitFailed;
  }
  return kExitOk;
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
                  "New colour depth (0, 15, 16, 24 or 32; only the low 8 bits count); the "
                  "picture is converted")
      ->check(CLI::Range(0, 65535));
  tga->add_flag("--swap-rb", options->swap_rb,
                "Exchange the red and blue channels (after the depth change)");
  tga->callback(
      [&action, options, &err] { action = [options, &err] { return ConvertTga(*options, err); }; });
}

}  // namespace quorrin::cli
