// TGA images: an image that loads saves, and the saved file loads back with the same size,
// depth and pixels. A conversion streamed row by row writes what the whole image converted in
// memory writes, and refuses what the whole image's load refuses, with the same message.
#include <cstdint>
#include <optional>
#include <string>

#include "TTarga.h"
#include "common/Errors.h"
#include "fuzz/FuzzSupport.h"

using namespace quorrin;

namespace {

// Returns the message of an Error that run throws, or an empty string when run returns, so two
// runs that both succeed compare equal; any other exception type passes through uncaught.
std::string ErrorOf(void (*run)(const std::string&, const std::string&, const tga::Conversion&),
                    const std::string& input, const std::string& output,
                    const tga::Conversion& conversion) {
  try {
    run(input, output, conversion);
  } catch (const Error& e) {
    return e.what();
  }
  return {};
}

// Converts through a TTarga that holds the whole image: load, optional depth change and red-blue
// swap, then save. An Error from any step ends it before the save.
void WholeImage(const std::string& input, const std::string& output,
                const tga::Conversion& conversion) {
  TTarga targa;
  // The 16-bit layout is set before LoadFromFile, so it is already in place when the file is read.
  targa.SetLayout16(conversion.layout);
  targa.LoadFromFile(input);
  if (conversion.depth) {
    targa.ResetImage = true;
    targa.SetDepth(*conversion.depth);
  }
  if (conversion.swap_rb) targa.ReverseColors();
  targa.SaveToFile(output);
}

void Streamed(const std::string& input, const std::string& output,
              const tga::Conversion& conversion) {
  tga::ConvertFile(input, output, conversion);
}

// The input's size picks the conversion, so that each input meets one.
tga::Conversion ConversionOf(std::size_t size) {
  // For example, size 37 picks depths[2] = 16; (37 / 5) % 2 = 1 swaps red and blue; and (37 / 10)
  // % 2 = 1 picks kR5G6B5. Any 20 consecutive sizes meet all 20 combinations.
  const std::optional<std::uint16_t> depths[] = {std::nullopt, 15, 16, 24, 32};
  return {depths[size % 5], (size / 5) % 2 == 1,
          (size / 10) % 2 == 1 ? tga::Layout16::kR5G6B5 : tga::Layout16::kA1R5G5B5};
}

void CheckStreamedConversion(const std::string& path, const tga::Conversion& conversion) {
  fuzz::Sandbox& sandbox = fuzz::Sandbox::Get();
  const std::string whole = sandbox / "whole.tga";
  const std::string streamed = sandbox / "streamed.tga";
  // Both runs read the same input but write separate sandbox files, so their bytes can be compared
  // afterwards.
  const std::string whole_error = ErrorOf(WholeImage, path, whole, conversion);
  const std::string streamed_error = ErrorOf(Streamed, path, streamed, conversion);
  FUZZ_CHECK(streamed_error == whole_error, "the streamed conversion failed otherwise");
  FUZZ_CHECK(fuzz::Exists(streamed) == whole_error.empty(),
             "the streamed conversion left an output after an error, or none");
  if (whole_error.empty())
    FUZZ_CHECK(fuzz::ReadBytes(streamed) == fuzz::ReadBytes(whole),
               "the streamed conversion wrote other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz::PlaceInput(data, size, "image.tga");
  if (!input) return 0;
  const std::string& bytes = input->bytes;
  const std::string& path = input->path;
  fuzz::Sandbox& sandbox = fuzz::Sandbox::Get();

  // The conversion runs first and the input is read back right after, so a conversion that wrote
  // to its own input is caught before the load below reads it.
  CheckStreamedConversion(path, ConversionOf(size));
  FUZZ_CHECK(fuzz::ReadBytes(path) == bytes, "a conversion changed its input");

  TTarga image;
  try {
    image.LoadFromFile(path);
  } catch (const Error&) {
    // A refused load is an expected outcome for fuzzed bytes; only an unchanged file is required,
    // and the round trip is skipped.
    FUZZ_CHECK(fuzz::ReadBytes(path) == bytes, "a failed load changed the file");
    return 0;
  }
  const std::string copy = sandbox / "copy.tga";
  // Saving and reloading have no try, so an Error here escapes LLVMFuzzerTestOneInput: an image
  // that loaded must also save and load back.
  image.SaveToFile(copy);
  TTarga again;
  again.LoadFromFile(copy);
  FUZZ_CHECK(again.Width() == image.Width() && again.Height() == image.Height(),
             "the saved image has another size");
  FUZZ_CHECK(again.ColorDepth() == image.ColorDepth(), "the saved image has another depth");
  FUZZ_CHECK((again.Image() == nullptr) == (image.Image() == nullptr),
             "the saved image lost or gained its picture");
  if (image.Image()) FUZZ_CHECK(*again.Image() == *image.Image(), "the saved pixels differ");
  return 0;
}
