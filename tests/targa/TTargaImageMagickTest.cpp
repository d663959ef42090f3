// Cross-checks the TGA files with ImageMagick, an independent reader and writer.
#include "TTarga.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/ShellOutput.h"
#include "support/TestFiles.h"
#include "support/TgaBytes.h"

namespace quorrin {
namespace {

using test::ReadFile;
using test::ShellOutput;
using test::TempDir;
using test::TgaFooterBytes;
using test::TgaHeaderBytes;
using test::WriteFile;

bool HaveImageMagick() {
  return std::system("command -v convert >/dev/null 2>&1 && command -v identify >/dev/null 2>&1") ==
         0;
}

std::string Quote(const std::string& path) {
  return "'" + path + "'";
}

// Six distinct pixels of a 3 x 2 picture as R, G, B bytes, top row first.
const std::string kPictureRgb = std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 9) +
                                std::string("\x10\x20\x30\x80\x90\xA0\xFE\xDC\xBA", 9);

std::string BgrOf(const std::string& rgb) {
  std::string bgr = rgb;
  for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
  return bgr;
}

// ImageMagick keeps rows in file order and records the origin the descriptor gives;
// -auto-orient turns the picture right side up from that.
std::string Oriented(const std::string& path) {
  return ShellOutput("convert " + Quote(path) + " -auto-orient -depth 8 rgb:-");
}

TEST(TTargaImageMagickTest, SavedFilesShowTheSamePictureInImageMagick) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick convert/identify not installed";
  TempDir dir;
  const std::string bgr = BgrOf(kPictureRgb);
  // The same picture stored top row first and bottom row first.
  WriteFile(dir / "top.tga", TgaHeaderBytes({3, 2, 24, 32}) + bgr + TgaFooterBytes());
  WriteFile(dir / "bottom.tga",
            TgaHeaderBytes({3, 2, 24, 8}) + bgr.substr(9) + bgr.substr(0, 9) + TgaFooterBytes());
  for (const std::string name : {"top", "bottom"}) {
    TTarga targa;
    targa.LoadFromFile(dir / (name + ".tga"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(targa.GetScanLine(0)), 9), bgr.substr(0, 9))
        << name;
    const std::string saved = dir / (name + "-saved.tga");
    targa.SaveToFile(saved);
    EXPECT_EQ(ShellOutput("identify -format '%m %w %h %[orientation]' " + Quote(saved)),
              name == "top" ? "TGA 3 2 TopLeft" : "TGA 3 2 BottomLeft");
    EXPECT_EQ(Oriented(saved), kPictureRgb) << name;
  }
}

TEST(TTargaImageMagickTest, SwappedColoursShowInImageMagick) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick convert/identify not installed";
  TempDir dir;
  WriteFile(dir / "in.tga", TgaHeaderBytes({3, 2, 24, 32}) + BgrOf(kPictureRgb) + TgaFooterBytes());
  TTarga targa;
  targa.LoadFromFile(dir / "in.tga");
  targa.ReverseColors();
  targa.SaveToFile(dir / "out.tga");
  EXPECT_EQ(Oriented(dir / "out.tga"), BgrOf(kPictureRgb));
}

// ImageMagick writes its TGA files with descriptor 0 (no origin bit), as most programs do;
// a load and save must not turn such a picture upside down.
TEST(TTargaImageMagickTest, ImageMagickFilesKeepTheirPictureThroughLoadAndSave) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick convert/identify not installed";
  TempDir dir;
  WriteFile(dir / "picture.rgb", kPictureRgb);
  for (const std::string type : {"TrueColor", "TrueColorAlpha"}) {
    const std::string magick = dir / (type + ".tga");
    ShellOutput("convert -size 3x2 -depth 8 rgb:" + Quote(dir / "picture.rgb") + " -type " + type +
                " -compress None " + Quote(magick));
    const std::string original = ReadFile(magick);
    ASSERT_GE(original.size(), 18u + 18u) << "convert wrote no TGA";

    TTarga targa;
    targa.LoadFromFile(magick);
    EXPECT_EQ(targa.ColorDepth(), type == "TrueColor" ? 24 : 32);
    const std::string saved = dir / (type + "-saved.tga");
    targa.SaveToFile(saved);
    EXPECT_EQ(Oriented(saved), Oriented(magick)) << type;
    // Header and pixel rows stay as they were.
    const std::size_t kept = 18 + 3 * 2 * TTarga::BytesPerPixel(targa.ColorDepth());
    EXPECT_EQ(ReadFile(saved).substr(0, kept), original.substr(0, kept)) << type;
  }
}

}  // namespace
}  // namespace quorrin
