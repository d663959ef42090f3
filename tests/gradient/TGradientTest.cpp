/*
 * Drives the TGradient widget through setters and resizes and reads back its RGB32 image. It
 * checks how four corner colours blend into pixels, and that a TColor keeps red in its low byte
 * while the image keeps red in its third byte. It also checks that each rebuild of a shown widget
 * paints once. CountingGradient counts paintEvent calls, and ShowAtSize puts the widget on screen
 * at a given size before any counting starts. As widgets, all these tests need a QApplication to
 * exist.
 */
#include "TGradient.h"

#include <gtest/gtest.h>

#include <vector>

#include <QCoreApplication>

namespace quorrin {
namespace {

// Counts the paints that each rebuild triggers.
class CountingGradient : public TGradient {
 public:
  // Only differences are compared, since showing the widget already paints an unknown number of
  // times.
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    TGradient::paintEvent(event);
  }
};

// Red in the low byte of a colour.
constexpr TColor Rgb(int red, int green, int blue) {
  // Rgb(0x11, 0x22, 0x33) gives 0x332211.
  return static_cast<TColor>(red | (green << 8) | (blue << 16));
}

// Red in the third byte of an image pixel, blue in the low byte.
std::uint32_t PixelRgb(const QImage& image, int x, int y) {
  // The mask drops the top byte, which RGB32 keeps at 0xFF.
  return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x] & 0xFFFFFF;
}

constexpr std::uint32_t ImageRgb(int red, int green, int blue) {
  return static_cast<std::uint32_t>((red << 16) | (green << 8) | blue);
}

// Shown, so that a rebuild paints at once, and with its size taken over.
void ShowAtSize(TGradient& gradient, int width, int height) {
  gradient.resize(width, height);
  gradient.show();
  // Lets the resize and show events run before the image size is checked. An ASSERT failure here
  // leaves only this helper, so the calling test carries on.
  QCoreApplication::processEvents();
  ASSERT_EQ(gradient.GradientImage().width(), width);
  ASSERT_EQ(gradient.GradientImage().height(), height);
}

TEST(TGradientTest, StartsAt100By100WithBlackCornersAndABlankImage) {
  TGradient gradient;
  EXPECT_EQ(gradient.width(), 100);
  EXPECT_EQ(gradient.height(), 100);
  EXPECT_EQ(gradient.LeftTop(), 0u);
  EXPECT_EQ(gradient.RightBottom(), 0u);
  const QImage& image = gradient.GradientImage();
  ASSERT_EQ(image.size(), QSize(100, 100));
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  EXPECT_EQ(PixelRgb(image, 99, 99), 0u);
  // No background clearing before the image is copied.
  EXPECT_TRUE(gradient.testAttribute(Qt::WA_OpaquePaintEvent));
  EXPECT_FALSE(gradient.autoFillBackground());
}

TEST(TGradientTest, OwnerIsAlsoTheParent) {
  QWidget form;
  auto* gradient = new TGradient(&form);
  EXPECT_EQ(gradient->parentWidget(), &form);
}

TEST(TGradientTest, FourPixelRowFromBlackToRedTruncatesSteps) {
  TGradient gradient;
  ShowAtSize(gradient, 4, 1);
  gradient.SetRTColor(Rgb(255, 0, 0));
  const QImage& image = gradient.GradientImage();
  // Steps of 255 / 4 = 63.75 are truncated, so x = 2 gives 127.5, stored as 127. The step divides
  // by the width, so 255 is never reached.
  const std::vector<int> reds = {0, 63, 127, 191};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelRgb(image, x, 0), ImageRgb(reds[x], 0, 0)) << x;
}

TEST(TGradientTest, EqualCornersGiveAUniformImageWithBlueInTheLowByte) {
  TGradient gradient;
  ShowAtSize(gradient, 7, 5);
  const TColor colour = Rgb(0x11, 0x22, 0x33);
  gradient.SetLTColor(colour);
  gradient.SetLBColor(colour);
  gradient.SetRTColor(colour);
  gradient.SetRBColor(colour);
  const QImage& image = gradient.GradientImage();
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(PixelRgb(image, x, y), 0x112233u) << x << "," << y;
  // Byte order in memory: blue, green, red.
  EXPECT_EQ(image.constScanLine(0)[0], 0x33);
  EXPECT_EQ(image.constScanLine(0)[2], 0x11);
}

TEST(TGradientTest, EqualLeftAndRightSidesGiveTheSameRowEverywhere) {
  TGradient gradient;
  ShowAtSize(gradient, 5, 6);
  gradient.SetLTColor(Rgb(0, 10, 200));
  gradient.SetLBColor(Rgb(0, 10, 200));
  gradient.SetRTColor(Rgb(250, 10, 0));
  gradient.SetRBColor(Rgb(250, 10, 0));
  const QImage& image = gradient.GradientImage();
  // Steps of 50 red and -40 blue, exact in floating point; the right colour is never reached.
  const std::vector<std::uint32_t> row = {ImageRgb(0, 10, 200), ImageRgb(50, 10, 160),
                                          ImageRgb(100, 10, 120), ImageRgb(150, 10, 80),
                                          ImageRgb(200, 10, 40)};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelRgb(image, x, y), row[x]) << x << "," << y;
}

TEST(TGradientTest, TopAndBottomColoursBlendDownTheRows) {
  TGradient gradient;
  ShowAtSize(gradient, 2, 4);
  gradient.SetLBColor(Rgb(0, 200, 0));
  gradient.SetRBColor(Rgb(0, 200, 0));
  const QImage& image = gradient.GradientImage();
  for (int y = 0; y < 4; ++y) {
    // Green rises 200 / 4 = 50 per row, so row 3 holds 150 and the bottom colour is never reached.
    EXPECT_EQ(PixelRgb(image, 0, y), ImageRgb(0, 50 * y, 0)) << y;
    EXPECT_EQ(PixelRgb(image, 1, y), ImageRgb(0, 50 * y, 0)) << y;
  }
}

TEST(TGradientTest, FourCornersMixInTheMiddle) {
  TGradient gradient;
  ShowAtSize(gradient, 2, 2);
  gradient.SetLTColor(Rgb(0, 0, 0));
  gradient.SetRTColor(Rgb(200, 0, 0));
  gradient.SetLBColor(Rgb(0, 0, 100));
  gradient.SetRBColor(Rgb(0, 100, 0));
  const QImage& image = gradient.GradientImage();
  EXPECT_EQ(PixelRgb(image, 0, 0), ImageRgb(0, 0, 0));
  EXPECT_EQ(PixelRgb(image, 1, 0), ImageRgb(100, 0, 0));
  // Row 1 runs from half the left side (0, 0, 50) to half the right side (100, 50, 0).
  EXPECT_EQ(PixelRgb(image, 0, 1), ImageRgb(0, 0, 50));
  // Going from (0, 0, 50) halfway to (100, 50, 0) gives 50 red, 25 green and 50 - 25 = 25 blue.
  EXPECT_EQ(PixelRgb(image, 1, 1), ImageRgb(50, 25, 25));
}

TEST(TGradientTest, EverySetterRebuildsAndPaints) {
  CountingGradient gradient;
  ShowAtSize(gradient, 10, 10);
  const int before = gradient.paints;
  gradient.SetLTColor(Rgb(1, 2, 3));
  gradient.SetLBColor(Rgb(4, 5, 6));
  gradient.SetRTColor(Rgb(7, 8, 9));
  gradient.SetRBColor(Rgb(10, 11, 12));
  // Each of the four setters triggers exactly one paint while the widget is shown.
  EXPECT_EQ(gradient.paints - before, 4);
  EXPECT_EQ(gradient.RightBottom(), Rgb(10, 11, 12));
}

TEST(TGradientTest, OnlyARealSizeChangeRebuilds) {
  CountingGradient gradient;
  ShowAtSize(gradient, 10, 10);
  gradient.SetLTColor(Rgb(255, 0, 0));
  int before = gradient.paints;
  gradient.Resize();  // same size
  gradient.resize(10, 10);
  // A Resize() call and a resize to the unchanged 10 x 10 both leave the paint count alone.
  EXPECT_EQ(gradient.paints, before);

  gradient.resize(12, 10);
  EXPECT_EQ(gradient.paints - before, 1);
  EXPECT_EQ(gradient.GradientImage().size(), QSize(12, 10));
  EXPECT_EQ(PixelRgb(gradient.GradientImage(), 0, 0), ImageRgb(255, 0, 0));
  // The red corner fades over 12 columns: 255 - 255 * 6 / 12 = 127.5, truncated to 127.
  EXPECT_EQ(PixelRgb(gradient.GradientImage(), 6, 0), ImageRgb(127, 0, 0));

  before = gradient.paints;
  // A change of height alone also rebuilds once.
  gradient.resize(12, 3);
  EXPECT_EQ(gradient.paints - before, 1);
  EXPECT_EQ(gradient.GradientImage().size(), QSize(12, 3));
}

TEST(TGradientTest, ZeroSizeBuildsAndPaintsNothing) {
  CountingGradient gradient;
  ShowAtSize(gradient, 10, 10);
  for (QSize size : {QSize(0, 10), QSize(10, 0), QSize(0, 0)}) {
    gradient.resize(size);
    // With a zero width, height or both, the image is null and setters paint nothing. The colours
    // are still kept, so growing back to 10 x 10 builds with the white left-top corner.
    EXPECT_TRUE(gradient.GradientImage().isNull());
    const int before = gradient.paints;
    gradient.SetLTColor(Rgb(255, 255, 255));
    gradient.SetRBColor(Rgb(1, 2, 3));
    EXPECT_EQ(gradient.paints, before);
    gradient.resize(10, 10);
    EXPECT_EQ(PixelRgb(gradient.GradientImage(), 0, 0), ImageRgb(255, 255, 255));
  }
}

TEST(TGradientTest, HighByteOfAColourIsIgnored) {
  TGradient gradient;
  ShowAtSize(gradient, 1, 1);
  // The top byte is set, yet the pixel still shows only the three colour bytes.
  gradient.SetLTColor(0xFF000000u | Rgb(1, 2, 3));
  EXPECT_EQ(PixelRgb(gradient.GradientImage(), 0, 0), ImageRgb(1, 2, 3));
}

}  // namespace
}  // namespace quorrin
