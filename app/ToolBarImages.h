#pragma once
// The pictures of the tool bar, drawn by the program itself: the Enabled list (fifteen 16 x
// 16 images) and the Disabled list (grey versions of the first kGreyedImages).
#include <QList>
#include <QPixmap>

namespace quorrin::app {

enum ToolBarImage {
  kImageOpenFolder = 0,  // open folder with a sheet
  kImageDisk = 1,
  kImageRecycleBin = 2,
  kImageRecycleBinAll = 3,
  kImageRun = 4,  // a green arrow head over a pack: process the list
  kImageClosedFolder = 5,
  kImageExit = 6,  // an open door with an arrow going out
  kImageUndoArrow = 7,
  kImageCheckMark = 8,
  kImageGrowBar = 9,
  kImageSheetOut = 10,    // a sheet with an arrow leaving it: export for translation
  kImageSheetIn = 11,     // a sheet with an arrow coming in: import translations
  kImageMagnifier = 12,   // a magnifying glass over a pack: browse a pack
  kImagePatchMake = 13,   // a patch leaving a pack: make a patch of a translation
  kImagePatchApply = 14,  // a patch going onto a pack: apply a patch
};

// The buttons the list's state turns off have a grey picture too.
inline constexpr int kGreyedImages = 6;

QList<QPixmap> EnabledImages();
QList<QPixmap> DisabledImages();

// A grey version of an image, as disabled buttons show it.
QPixmap GreyImage(const QPixmap& image);

}  // namespace quorrin::app
