#include "TGradient.h"

#include <array>
#include <cmath>

#include <QPainter>

namespace quorrin {

namespace {

using Channels = std::array<float, 3>;

// Red, green, blue as floating-point values.
Channels ChannelsOf(TColor color) {
  return {static_cast<float>(color & 0xFF), static_cast<float>((color >> 8) & 0xFF),
          static_cast<float>((color >> 16) & 0xFF)};
}

// Rounds toward zero; values that rounding drift pushed out of 0..255 are held at the edge
// instead of spilling into the neighbouring channel.
std::uint32_t Truncate(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<std::uint32_t>(value);
}

QImage MakeImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  if (!image.isNull()) image.fill(0);
  return image;
}

}  // namespace

TGradient::TGradient(QWidget* owner) : QWidget(owner) {
  // Painting covers every pixel, so Qt must not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  resize(100, 100);
  gradient_image_ = MakeImage(100, 100);
}

void TGradient::SetLTColor(TColor color) {
  left_top_ = color;
  BuildGradient();
}

void TGradient::SetLBColor(TColor color) {
  left_bottom_ = color;
  BuildGradient();
}

void TGradient::SetRTColor(TColor color) {
  right_top_ = color;
  BuildGradient();
}

void TGradient::SetRBColor(TColor color) {
  right_bottom_ = color;
  BuildGradient();
}

// The arithmetic stays in 32-bit floats, step by step, so the rounding of every sum is part of
// the result (a 4-pixel row from black to red gives 0, 63, 127, 191).
void TGradient::BuildGradient() {
  if (gradient_image_.isNull()) return;
  const auto divisor_width = static_cast<float>(width());
  const auto divisor_height = static_cast<float>(height());
  const Channels left_top = ChannelsOf(left_top_), left_bottom = ChannelsOf(left_bottom_);
  const Channels right_top = ChannelsOf(right_top_), right_bottom = ChannelsOf(right_bottom_);

  Channels left_step{}, right_step{};
  for (int k = 0; k < 3; ++k) {
    left_step[k] = (left_bottom[k] - left_top[k]) / divisor_height;
    right_step[k] = (right_bottom[k] - right_top[k]) / divisor_height;
  }
  Channels left = left_top, right = right_top;
  for (int y = 0; y < gradient_image_.height(); ++y) {
    Channels step{}, value = left;
    for (int k = 0; k < 3; ++k) step[k] = (right[k] - left[k]) / divisor_width;
    auto* pixels = reinterpret_cast<std::uint32_t*>(gradient_image_.scanLine(y));
    for (int x = 0; x < gradient_image_.width(); ++x) {
      pixels[x] =
          0xFF000000u | (Truncate(value[0]) << 16) | (Truncate(value[1]) << 8) | Truncate(value[2]);
      for (int k = 0; k < 3; ++k) value[k] += step[k];
    }
    for (int k = 0; k < 3; ++k) {
      left[k] += left_step[k];
      right[k] += right_step[k];
    }
  }
  repaint();
}

void TGradient::Resize() {
  if (gradient_image_.width() == width() && gradient_image_.height() == height()) return;
  gradient_image_ = MakeImage(width(), height());
  BuildGradient();
}

void TGradient::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, gradient_image_);
}

void TGradient::resizeEvent(QResizeEvent*) {
  Resize();
}

}  // namespace quorrin
