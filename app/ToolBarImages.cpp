/*
 * Draws every tool bar picture at run time with QPainter onto a transparent 16 x 16 pixmap, one
 * function per picture, some sharing the lined page of Sheet. EnabledImages calls them in the
 * order of the ToolBarImage values, so an index into its list is an enum value. DisabledImages
 * builds that full list and greys only its first kGreyedImages entries through GreyImage. A new
 * picture must be added to EnabledImages at the position of its enum value, or every later index
 * shifts.
 */
#include "ToolBarImages.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace quorrin::app {

namespace {

// Outline and the two fill shades are shared by the open and the closed folder so both look alike.
const QColor kOutline(64, 48, 16);
const QColor kFolder(240, 200, 64);
const QColor kFolderDark(200, 152, 32);

// A fresh QPixmap holds undefined pixels, so each picture starts fully transparent and only what
// is painted shows on the tool bar.
QPixmap Blank() {
  QPixmap image(16, 16);
  image.fill(Qt::transparent);
  return image;
}

// With r = QRect(4, 1, 8, 9), top is 1 and bottom is 9, so ruled lines fall at y = 4 and 6, from x
// = 6 to 9; lines stop before bottom - 1 so they never touch the border.
void Sheet(QPainter& p, const QRect& r) {
  p.setPen(QColor(96, 96, 96));
  p.setBrush(Qt::white);
  p.drawRect(r);
  p.setPen(QColor(150, 150, 200));
  for (int y = r.top() + 3; y < r.bottom() - 1; y += 2)
    p.drawLine(r.left() + 2, y, r.right() - 2, y);
}

// Order matters: the back of the folder, then the sheet, then the front flap painted over the
// sheet's lower part, so the sheet seems to stand inside the folder.
QPixmap OpenFolder() {
  QPixmap image = Blank();
  QPainter p(&image);
  p.setPen(kOutline);
  p.setBrush(kFolderDark);
  p.drawRect(1, 4, 11, 10);
  p.drawRect(1, 3, 4, 1);
  Sheet(p, QRect(4, 1, 8, 9));
  QPainterPath flap;
  flap.moveTo(1, 14);
  flap.lineTo(4, 8);
  flap.lineTo(15, 8);
  flap.lineTo(12, 14);
  flap.closeSubpath();
  p.setPen(kOutline);
  p.setBrush(kFolder);
  p.drawPath(flap);
  return image;
}

// The tab is painted first so the body's rectangle covers its lower edge; the light line gives the
// body a top highlight.
QPixmap ClosedFolder() {
  QPixmap image = Blank();
  QPainter p(&image);
  p.setPen(kOutline);
  p.setBrush(kFolderDark);
  p.drawRect(1, 3, 5, 2);
  p.setBrush(kFolder);
  p.drawRect(1, 5, 13, 9);
  p.setPen(QColor(255, 236, 150));
  p.drawLine(2, 6, 13, 6);
  return image;
}

QPixmap Disk() {
  QPixmap image = Blank();
  QPainter p(&image);
  p.setPen(QColor(16, 16, 64));
  p.setBrush(QColor(48, 64, 160));
  p.drawRect(1, 1, 13, 13);
  p.setBrush(Qt::white);
  p.drawRect(3, 1, 9, 6);
  p.setBrush(QColor(190, 190, 190));
  p.drawRect(4, 10, 7, 4);
  // fillRect ignores pen and brush, so the notch in the grey shutter takes the disk's blue without
  // a border.
  p.fillRect(8, 11, 2, 3, QColor(48, 64, 160));
  return image;
}

// full adds a white sheet above the lid; RecycleBin(true) is the picture at kImageRecycleBinAll.
QPixmap RecycleBin(bool full) {
  QPixmap image = Blank();
  QPainter p(&image);
  p.setPen(QColor(40, 72, 40));
  p.setBrush(QColor(120, 176, 120));
  QPolygon bin;
  bin << QPoint(3, 4) << QPoint(12, 4) << QPoint(11, 14) << QPoint(4, 14);
  p.drawPolygon(bin);
  p.drawRect(2, 2, 11, 2);
  p.drawLine(6, 6, 6, 12);
  p.drawLine(9, 6, 9, 12);
  if (full) {
    p.setPen(QColor(96, 96, 96));
    p.setBrush(Qt::white);
    p.drawRect(5, 0, 5, 2);
  }
  return image;
}

// A green arrow head over a pack: run the list.
QPixmap RunArrow() {
  QPixmap image = Blank();
  QPainter p(&image);
  p.setPen(QColor(96, 56, 16));
  p.setBrush(QColor(208, 152, 80));
  p.drawRect(1, 9, 8, 5);
  // Antialiasing is switched on only after the box, so the box keeps crisp pixel edges; the
  // half-pixel coordinates put the 1-pixel pen on pixel centres for the slanted sides.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(16, 88, 32), 1));
  p.setBrush(QColor(48, 168, 72));
  QPolygonF head;
  head << QPointF(5.5, 1.5) << QPointF(14.5, 7) << QPointF(5.5, 12.5);
  p.drawPolygon(head);
  return image;
}

// An open door with an arrow going out through it: leave the program.
QPixmap ExitDoor() {
  QPixmap image = Blank();
  QPainter p(&image);
  p.setPen(QColor(64, 40, 16));
  p.setBrush(QColor(72, 48, 24));
  p.drawRect(1, 1, 8, 13);
  p.setBrush(QColor(176, 120, 64));
  QPolygon door;
  // The lighter polygon is the door leaf swung open against the dark frame.
  door << QPoint(1, 1) << QPoint(5, 3) << QPoint(5, 15) << QPoint(1, 14);
  p.drawPolygon(door);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor arrow(176, 32, 32);
  p.setPen(QPen(arrow, 2));
  p.drawLine(QPointF(7, 8), QPointF(12, 8));
  p.setPen(QPen(arrow, 1));
  p.setBrush(arrow);
  QPolygonF head;
  head << QPointF(11.5, 4.5) << QPointF(15.5, 8) << QPointF(11.5, 11.5);
  p.drawPolygon(head);
  return image;
}

// A sheet with an arrow bending back to the left: the game file as it was.
QPixmap UndoArrow() {
  QPixmap image = Blank();
  QPainter p(&image);
  Sheet(p, QRect(5, 1, 10, 13));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(24, 96, 40), 2));
  p.setBrush(Qt::NoBrush);
  // Arc angles are in sixteenths of a degree: 0 to 180 * 16 draws the upper half from right to
  // left, ending at the left where the head below points down.
  p.drawArc(QRectF(3.5, 5.5, 9, 8), 0, 180 * 16);
  p.setPen(QPen(QColor(24, 96, 40), 1));
  p.setBrush(QColor(40, 160, 64));
  QPolygonF head;
  head << QPointF(0.5, 9.5) << QPointF(7.5, 9.5) << QPointF(4, 14.5);
  p.drawPolygon(head);
  return image;
}

// A sheet with a tick: the files are checked, nothing is written.
QPixmap CheckMark() {
  QPixmap image = Blank();
  QPainter p(&image);
  Sheet(p, QRect(1, 1, 10, 13));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(24, 128, 40), 2.5));
  // The 2.5-pixel pen is wide enough for the tick to read against the sheet's ruled lines.
  p.drawPolyline(QPolygonF{QPointF(5.5, 9.5), QPointF(8.5, 12.5), QPointF(14.5, 4.5)});
  return image;
}

// A bar that runs on past its end: an entry that grows at the end of its pack.
QPixmap GrowBar() {
  QPixmap image = Blank();
  QPainter p(&image);
  p.setPen(QColor(32, 32, 32));
  p.setBrush(QColor(96, 128, 200));
  p.drawRect(1, 5, 8, 6);
  p.setBrush(QColor(240, 200, 64));
  p.drawRect(9, 5, 5, 6);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(32, 32, 32), 1));
  // This line and the next form a right-pointing half arrow head above the yellow part, which
  // stands for the growth past the blue entry.
  p.drawLine(QPointF(10.5, 2.5), QPointF(14.5, 2.5));
  p.drawLine(QPointF(12.5, 0.5), QPointF(14.5, 2.5));
  return image;
}

// A sheet with a speech bubble's letters and an arrow: texts leave for a translation tool
// (outward) or come back from one (inward).
QPixmap SheetArrow(bool outward) {
  QPixmap image = Blank();
  QPainter p(&image);
  // Outward puts the sheet at the left and the arrow runs off it to the right (tail 6.5, tip
  // 14.5); inward puts the sheet at the right and the arrow ends on it (tail 0.5, tip 8.5).
  Sheet(p, QRect(outward ? 1 : 6, 1, 9, 13));
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = outward ? QColor(32, 96, 176) : QColor(176, 96, 32);
  p.setPen(QPen(colour, 2));
  const qreal tail = outward ? 6.5 : 0.5;
  const qreal tip = outward ? 14.5 : 8.5;
  // The 2-pixel shaft stops 2 before the tip, e.g. at 12.5 for tip 14.5, so its square end stays
  // inside the head and does not blunt the point.
  p.drawLine(QPointF(tail, 8), QPointF(tip - 2, 8));
  p.setPen(QPen(colour, 1));
  p.setBrush(colour);
  QPolygonF head;
  head << QPointF(tip - 3.5, 4.5) << QPointF(tip + 0.5, 8) << QPointF(tip - 3.5, 11.5);
  p.drawPolygon(head);
  return image;
}

// A magnifying glass over a brown box: look inside a pack.
QPixmap Magnifier() {
  QPixmap image = Blank();
  QPainter p(&image);
  p.setPen(QColor(96, 56, 16));
  p.setBrush(QColor(208, 152, 80));
  p.drawRect(1, 6, 10, 8);
  p.drawLine(1, 9, 11, 9);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(32, 32, 32), 2));
  p.drawLine(QPointF(11.5, 11.5), QPointF(14.5, 14.5));
  p.setPen(QPen(QColor(32, 32, 32), 1.2));
  // An alpha of 220 lets the box show faintly through the lens.
  p.setBrush(QColor(200, 230, 255, 220));
  p.drawEllipse(QPointF(9.5, 6.5), 4, 4);
  return image;
}

// A pack with a small green patch above it: the patch leaves the pack (made from it) or lies
// on it (applied to it).
QPixmap PatchImage(bool apply) {
  QPixmap image = Blank();
  QPainter p(&image);
  p.setPen(QColor(96, 56, 16));
  p.setBrush(QColor(208, 152, 80));
  p.drawRect(1, 8, 10, 6);
  p.drawLine(1, 10, 11, 10);
  p.setPen(QColor(24, 96, 40));
  p.setBrush(QColor(96, 200, 112));
  // Applying places the patch at y 4 to 9, overlapping the pack's top at 8; making places it at y
  // 1 to 6, upper right and apart from the pack.
  const QRect patch = apply ? QRect(4, 4, 7, 6) : QRect(8, 1, 7, 6);
  p.drawRect(patch);
  p.setPen(QColor(24, 96, 40));
  p.drawLine(patch.left() + 2, patch.center().y(), patch.right() - 2, patch.center().y());
  return image;
}

}  // namespace

// The order of this list is the order of ToolBarImage; reordering it changes which picture every
// button shows.
QList<QPixmap> EnabledImages() {
  return {OpenFolder(),      Disk(),
          RecycleBin(false), RecycleBin(true),
          RunArrow(),        ClosedFolder(),
          ExitDoor(),        UndoArrow(),
          CheckMark(),       GrowBar(),
          SheetArrow(true),  SheetArrow(false),
          Magnifier(),       PatchImage(false),
          PatchImage(true)};
}

// Maps each pixel's grey level 0..255 to 128..255 with 128 + gray / 2, so black becomes 128 and
// white 255, giving a pale picture; alpha is kept, so transparent pixels stay transparent.
QPixmap GreyImage(const QPixmap& image) {
  QImage grey = image.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    // Reading the scan line as QRgb values is valid only because the image was converted to
    // Format_ARGB32 above, one 32-bit pixel each.
    auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      const int level = 128 + qGray(line[x]) / 2;
      line[x] = qRgba(level, level, level, qAlpha(line[x]));
    }
  }
  return QPixmap::fromImage(grey);
}

// All fifteen pictures are drawn here again, but only indices 0 to kGreyedImages - 1 are greyed
// and returned.
QList<QPixmap> DisabledImages() {
  QList<QPixmap> disabled;
  const QList<QPixmap> enabled = EnabledImages();
  for (int i = 0; i < kGreyedImages; ++i) disabled << GreyImage(enabled[i]);
  return disabled;
}

}  // namespace quorrin::app
