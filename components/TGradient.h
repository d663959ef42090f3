#pragma once
// A control that fills its area with a four-corner colour gradient, computed once per change
// into an off-screen image and copied to the screen when painted.
#include <cstdint>

#include <QImage>
#include <QWidget>

namespace quorrin {

// Colour value with red in bits 0-7, green in bits 8-15 and blue in bits 16-23.
using TColor = std::uint32_t;

class TGradient : public QWidget {
  Q_OBJECT
  Q_PROPERTY(quint32 LeftTop READ LeftTop WRITE SetLTColor)
  Q_PROPERTY(quint32 LeftBottom READ LeftBottom WRITE SetLBColor)
  Q_PROPERTY(quint32 RightTop READ RightTop WRITE SetRTColor)
  Q_PROPERTY(quint32 RightBottom READ RightBottom WRITE SetRBColor)

 public:
  // The owner is also the parent; nullptr makes a top-level control.
  explicit TGradient(QWidget* owner = nullptr);

  TColor LeftTop() const { return left_top_; }
  TColor LeftBottom() const { return left_bottom_; }
  TColor RightTop() const { return right_top_; }
  TColor RightBottom() const { return right_bottom_; }
  void SetLTColor(TColor color);
  void SetLBColor(TColor color);
  void SetRTColor(TColor color);
  void SetRBColor(TColor color);

  void BuildGradient();
  // Follows the control's size; rebuilds only when the size really changed.
  void Resize();

  // Pixels are 0xFFRRGGBB: blue in the low byte, red in the third.
  const QImage& GradientImage() const { return gradient_image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QImage gradient_image_;
  TColor left_top_ = 0;
  TColor left_bottom_ = 0;
  TColor right_top_ = 0;
  TColor right_bottom_ = 0;
};

}  // namespace quorrin
