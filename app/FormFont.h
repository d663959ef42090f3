#pragma once
// The font of the program's windows: the platform's UI font at the small size that the
// compact fixed layouts are measured for.
#include <QApplication>
#include <QFont>

namespace quorrin::app {

inline QFont FormFont() {
  QFont font = QApplication::font();
  font.setPointSizeF(8);
  return font;
}

}  // namespace quorrin::app
