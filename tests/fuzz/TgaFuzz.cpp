// TGA images: an image that loads saves, and the saved file loads back with the same size,
// depth and pixels.
#include <cstdint>
#include <string>

#include "TTarga.h"
#include "common/Errors.h"
#include "fuzz/FuzzSupport.h"

using namespace quorrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz::PlaceInput(data, size, "image.tga");
  if (!input) return 0;
  const std::string& bytes = input->bytes;
  const std::string& path = input->path;
  fuzz::Sandbox& sandbox = fuzz::Sandbox::Get();

  TTarga image;
  try {
    image.LoadFromFile(path);
  } catch (const Error&) {
    FUZZ_CHECK(fuzz::ReadBytes(path) == bytes, "a failed load changed the file");
    return 0;
  }
  const std::string copy = sandbox / "copy.tga";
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
