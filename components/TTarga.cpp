#include "TTarga.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "TgaFile.h"
#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/ReplacementFile.h"

namespace quorrin {

namespace {

using tga::kDepthByte;
using tga::kDescriptorByte;
using tga::kHeightWord;
using tga::kIdLengthByte;
using tga::kWidthWord;

// Qt has no format with an attribute bit: 5-5-5 pixels show without it, and keep it.
QImage::Format FormatOfDepth(int depth, tga::Layout16 layout) {
  switch (depth) {
    case 15:
      return QImage::Format_RGB555;
    case 16:
      return layout == tga::Layout16::kA1R5G5B5 ? QImage::Format_RGB555 : QImage::Format_RGB16;
    case 24:
      return QImage::Format_BGR888;
    default:
      return QImage::Format_RGB32;  // 32, and depth 0, which moves no pixel bytes
  }
}

// An image whose pixel bytes are left as allocated, for a caller that fills every byte.
QImage MakeImage(int width, int height, int depth, tga::Layout16 layout) {
  tga::CheckSize(width, height, depth);
  if (width == 0 || height == 0) return QImage();
  QImage image(width, height, FormatOfDepth(depth, layout));
  if (image.isNull())
    throw Error("Not enough memory for an image of " + tga::SizeText(width, height, depth));
  return image;
}

// A black image; an image of width or height 0 is a null QImage without rows.
QImage MakeBlankImage(int width, int height, int depth, tga::Layout16 layout) {
  QImage image = MakeImage(width, height, depth, layout);
  if (image.isNull()) return image;
  // fill() would force the alpha byte of 32-bit images to 0xFF; blank means all bytes zero.
  std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
  return image;
}

// Copies the overlapping top-left part of from, of from_depth, into to, of to_depth.
void CopyOverlap(const QImage& from, int from_depth, QImage& to, int to_depth,
                 tga::Layout16 layout) {
  if (from.isNull() || to.isNull()) return;
  const int rows = std::min(from.height(), to.height());
  const auto pixels = static_cast<std::size_t>(std::min(from.width(), to.width()));
  for (int row = 0; row < rows; ++row)
    tga::ConvertPixels(from.constScanLine(row), from_depth, to.scanLine(row), to_depth, pixels,
                       layout);
}

// Reverses the order of the pixels of a row.
void Mirror(std::uint8_t* row, std::size_t pixels, std::size_t pixel_bytes) {
  if (pixel_bytes == 0 || pixels < 2) return;
  for (std::size_t left = 0, right = pixels - 1; left < right; ++left, --right)
    std::swap_ranges(row + left * pixel_bytes, row + (left + 1) * pixel_bytes,
                     row + right * pixel_bytes);
}

constexpr std::size_t kWritePiece = 1 << 20;

// Reads the rows of the file into the image, in picture order, and returns the bytes read
// (fewer than the rows hold when the file ends early). The rows are read in one go when the
// image keeps them without padding, and put in order afterwards.
std::uint64_t ReadRows(const tga::ReadBytes& read, QImage& image, int pixel_bytes, bool bottom_up,
                       bool right_to_left) {
  const auto row_bytes = static_cast<std::size_t>(image.width()) * pixel_bytes;
  const auto line = static_cast<std::size_t>(image.bytesPerLine());
  const int height = image.height();
  std::uint64_t got = 0;
  if (line == row_bytes) {
    got = read(image.bits(), row_bytes * height);
    if (got < row_bytes * height) return got;
    if (bottom_up) {
      // Row i of the file is row height - 1 - i of the image.
      std::vector<std::uint8_t> spare(row_bytes);
      for (int i = 0; i < height / 2; ++i) {
        std::uint8_t* top = image.scanLine(i);
        std::uint8_t* bottom = image.scanLine(height - 1 - i);
        std::memcpy(spare.data(), top, row_bytes);
        std::memcpy(top, bottom, row_bytes);
        std::memcpy(bottom, spare.data(), row_bytes);
      }
    }
  } else {
    for (int i = 0; i < height; ++i) {
      std::uint8_t* row = image.scanLine(bottom_up ? height - 1 - i : i);
      const std::size_t part = read(row, row_bytes);
      got += part;
      if (part != row_bytes) return got;
      std::memset(row + row_bytes, 0, line - row_bytes);
    }
  }
  if (right_to_left) {
    for (int row = 0; row < height; ++row)
      Mirror(image.scanLine(row), static_cast<std::size_t>(image.width()), pixel_bytes);
  }
  return got;
}

}  // namespace

TTarga::TTarga() {
  const tga::Footer footer = tga::NewFooter();
  tail_.assign(footer.begin(), footer.end());
  header_[tga::kImageTypeByte] = tga::kTrueColour;
  SetHeaderWord(kWidthWord, 256);
  SetHeaderWord(kHeightWord, 256);
  header_[kDepthByte] = 32;
}

bool TTarga::IsSupportedDepth(int depth) {
  return tga::IsSupportedDepth(depth);
}

std::uint16_t TTarga::Width() const {
  return tga::ReadWord(header_, kWidthWord);
}

std::uint16_t TTarga::Height() const {
  return tga::ReadWord(header_, kHeightWord);
}

std::uint16_t TTarga::GetDepth() const {
  return header_[kDepthByte];
}

void TTarga::SetHeaderWord(std::size_t offset, std::uint16_t value) {
  header_[offset] = static_cast<std::uint8_t>(value);
  header_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void TTarga::SetWidth(std::uint16_t value) {
  SetSize(value, Height());
}

void TTarga::SetHeight(std::uint16_t value) {
  SetSize(Width(), value);
}

// Without an image only the header changes, ready for the next Reset.
void TTarga::SetSize(std::uint16_t width, std::uint16_t height) {
  if (image_) {
    QImage resized = MakeBlankImage(width, height, GetDepth(), layout16_);
    CopyOverlap(*image_, GetDepth(), resized, GetDepth(), layout16_);
    image_ = std::move(resized);
  }
  SetHeaderWord(kWidthWord, width);
  SetHeaderWord(kHeightWord, height);
}

void TTarga::SetDepth(std::uint16_t value) {
  const int depth = value & 0xFF;
  if (!IsSupportedDepth(depth))
    throw Error("Unsupported TGA colour depth " + std::to_string(depth));
  QImage fresh = MakeBlankImage(Width(), Height(), depth, layout16_);
  if (ResetImage && image_) CopyOverlap(*image_, GetDepth(), fresh, depth, layout16_);
  header_[kDepthByte] = static_cast<std::uint8_t>(depth);
  header_[kDescriptorByte] = tga::DescriptorOfDepth(header_[kDescriptorByte], depth, layout16_);
  image_ = std::move(fresh);
}

void TTarga::SetLayout16(tga::Layout16 layout) {
  layout16_ = layout;
  if (image_ && !image_->isNull() && GetDepth() == 16)
    image_->reinterpretAsFormat(FormatOfDepth(16, layout));
}

void TTarga::Reset() {
  image_ = MakeBlankImage(Width(), Height(), GetDepth(), layout16_);
}

std::uint8_t* TTarga::GetScanLine(int row) {
  if (!image_ || row < 0 || row >= image_->height()) return nullptr;
  return image_->scanLine(row);
}

void TTarga::ReverseColors() {
  if (!image_) return;
  const tga::SwapFunction swap = tga::SwapOfDepth(GetDepth(), layout16_);
  if (!swap) return;
  const auto length = static_cast<std::size_t>(image_->width()) * BytesPerPixel(GetDepth());
  for (int row = 0; row < image_->height(); ++row) swap(image_->scanLine(row), length);
}

// Everything is read into locals first, so a refused or unreadable file leaves the component
// as it was.
void TTarga::LoadFromFile(const std::string& path) {
  FileStream file(path, FileStream::Mode::Read);
  Load([&](void* buffer, std::size_t count) { return file.ReadSome(buffer, count); }, path);
}

void TTarga::LoadFromMemory(std::string_view bytes, const std::string& what) {
  std::size_t position = 0;
  Load(
      [&](void* buffer, std::size_t count) {
        const std::size_t got = std::min(count, bytes.size() - position);
        std::memcpy(buffer, bytes.data() + position, got);
        position += got;
        return got;
      },
      what);
}

void TTarga::Load(const std::function<std::size_t(void*, std::size_t)>& read,
                  const std::string& what) {
  tga::Head head = tga::ReadHead(read, what);
  const int width = tga::ReadWord(head.header, kWidthWord);
  const int height = tga::ReadWord(head.header, kHeightWord);
  const int depth = head.header[kDepthByte];
  tga::CheckSize(width, height, depth, &what);
  QImage image = MakeImage(width, height, depth, layout16_);

  const bool bottom_up = tga::IsBottomUp(head.header);
  const bool right_to_left = tga::IsRightToLeft(head.header);
  if (!image.isNull()) {
    const std::uint64_t got = ReadRows(read, image, BytesPerPixel(depth), bottom_up, right_to_left);
    tga::CheckComplete(head.header, head.id.size() + got, what);
  }
  std::string tail = tga::ReadRest(read);

  header_ = head.header;
  tail_start_ = kHeaderSize + head.id.size() + tga::PixelBytes(head.header);
  image_id_ = std::move(head.id);
  tail_ = std::move(tail);
  bottom_up_ = bottom_up;
  right_to_left_ = right_to_left;
  image_ = std::move(image);
}

void TTarga::SaveToFile(const std::string& path) {
  if (!image_) throw Error("No image to save as " + path);
  header_[kDescriptorByte] = tga::SavedDescriptor(header_[kDescriptorByte], bottom_up_);
  header_[kIdLengthByte] = static_cast<std::uint8_t>(image_id_.size());

  // Written beside and renamed, so that saving over the loaded file never leaves half of it.
  ReplacementFile file(path);
  file.Write(std::string_view(reinterpret_cast<const char*>(header_.data()), header_.size()));
  file.Write(image_id_);
  const int pixel_bytes = BytesPerPixel(GetDepth());
  const auto row_bytes = static_cast<std::size_t>(image_->width()) * pixel_bytes;
  // Rows go out gathered into pieces of about 1 MiB: few writes, little memory.
  std::string piece;
  for (int i = 0; i < image_->height() && row_bytes > 0; ++i) {
    const int row = bottom_up_ ? image_->height() - 1 - i : i;
    const std::size_t at = piece.size();
    piece.append(reinterpret_cast<const char*>(image_->constScanLine(row)), row_bytes);
    if (right_to_left_)
      Mirror(reinterpret_cast<std::uint8_t*>(piece.data()) + at,
             static_cast<std::size_t>(image_->width()), pixel_bytes);
    if (piece.size() >= kWritePiece) {
      file.Write(piece);
      piece.clear();
    }
  }
  file.Write(piece);
  const std::uint64_t pixels_end =
      kHeaderSize + image_id_.size() + static_cast<std::uint64_t>(row_bytes) * image_->height();
  file.Write(tga::MovedTail(tail_, tail_start_, pixels_end));
  file.Commit();
}

}  // namespace quorrin
