// 16-bit pictures in every orientation, as the component holds them (and the pack browser
// shows them), checked pixel for pixel against PIL, an image reader nobody here wrote.
#include "TTarga.h"

#include <gtest/gtest.h>

#include <string>

#include "support/PilReader.h"
#include "support/TestFiles.h"
#include "support/Tga16Picture.h"

namespace quorrin {
namespace {

using test::FiveBits;
using test::Orientation;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Walks the image top row first and packs each pixel's red, green and blue as three bytes, the
// layout of the rgb string the PIL reader returns, so the two compare as strings.
std::string ImageRgb(const QImage& image) {
  std::string rgb;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      rgb += static_cast<char>(qRed(pixel));
      rgb += static_cast<char>(qGreen(pixel));
      rgb += static_cast<char>(qBlue(pixel));
    }
  }
  return rgb;
}

class TTargaPilTest : public ::testing::TestWithParam<Orientation> {};

TEST_P(TTargaPilTest, LoadedPictureIsPilsAndSavesAsItCame) {
  QUORRIN_REQUIRE_PIL();
  TempDir dir;
  const std::string path = dir / "in.tga";
  WriteFile(path, test::Picture555File(GetParam()));
  const test::PilPicture pil = test::ReadWithPil(path);
  ASSERT_EQ(pil.width, test::kPictureWidth) << "PIL did not read the file";
  // The first assertion checks that PIL read the file at all, the second that the fixture decodes
  // to the expected picture, so a later mismatch points at TTarga.
  ASSERT_EQ(FiveBits(pil.rgb), test::Picture555Rgb(false)) << "the fixture is not the picture";

  TTarga targa;
  targa.LoadFromFile(path);
  ASSERT_NE(targa.Image(), nullptr);
  EXPECT_EQ(FiveBits(ImageRgb(*targa.Image())), FiveBits(pil.rgb));
  targa.SaveToFile(dir / "out.tga");
  // Saving without changes must reproduce the input byte for byte, whatever the orientation.
  EXPECT_EQ(ReadFile(dir / "out.tga"), ReadFile(path));
}

INSTANTIATE_TEST_SUITE_P(Orientations, TTargaPilTest, ::testing::ValuesIn(test::kOrientations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorrin
