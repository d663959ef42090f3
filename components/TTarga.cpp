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

QImage::Format FormatOfDepth(int depth) {
  switch (depth) {
    case 15:
      return QImage::Format_RGB555;
    case 16:
      return QImage::Format_RGB16;
    case 24:
      return QImage::Format_BGR888;
    default:
      return QImage::Format_RGB32;  // 32, and depth 0, which moves no pixel bytes
  }
}

// An image whose pixel bytes are left as allocated, for a caller that fills every byte.
QImage MakeImage(int width, int height, int depth) {
  tga::CheckSize(width, height, depth);
  if (width == 0 || height == 0) return QImage();
  QImage image(width, height, FormatOfDepth(depth));
  if (image.isNull())
    throw Error("Not enough memory for an image of " + tga::SizeText(width, height, depth));
  return image;
}

// A black image; an image of width or height 0 is a null QImage without rows.
QImage MakeBlankImage(int width, int height, int depth) {
  QImage image = MakeImage(width, height, depth);
  if (image.isNull()) return image;
  // fill() would force the alpha byte of 32-bit images to 0xFF; blank means all bytes zero.
  std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
  return image;
}

// Copies the overlapping top-left part of from into to, which share one pixel format.
void CopyOverlap(const QImage& from, QImage& to) {
  if (from.isNull() || to.isNull()) return;
  const int rows = std::min(from.height(), to.height());
  const auto bytes =
      static_cast<std::size_t>(std::min(from.width(), to.width())) * (to.depth() / 8);
  for (int row = 0; row < rows; ++row)
    std::memcpy(to.scanLine(row), from.constScanLine(row), bytes);
}

constexpr std::size_t kWritePiece = 1 << 20;

// Reads the rows of the file into the image. Rows the file does not reach are black; a row
// it reaches only in part keeps the bytes it has. The rows are read in one go when the image
// keeps them without padding, and put in order afterwards.
void ReadRows(const tga::ReadBytes& read, QImage& image, int pixel_bytes, bool bottom_up) {
  const auto row_bytes = static_cast<std::size_t>(image.width()) * pixel_bytes;
  const auto line = static_cast<std::size_t>(image.bytesPerLine());
  const int height = image.height();
  auto file_row = [&](int i) { return image.scanLine(bottom_up ? height - 1 - i : i); };
  int reached = 0;  // rows of the file met, the last one maybe in part
  if (line == row_bytes) {
    const std::size_t got = read(image.bits(), row_bytes * height);
    const std::size_t part = got % row_bytes;
    reached = static_cast<int>(got / row_bytes) + (part > 0 ? 1 : 0);
    if (part > 0) std::memset(image.scanLine(reached - 1) + part, 0, row_bytes - part);
    if (bottom_up) {
      // Row i of the file is row height - 1 - i of the image: turn the rows read around,
      // then move them down to the bottom.
      std::vector<std::uint8_t> spare(row_bytes);
      for (int i = 0; i < reached / 2; ++i) {
        std::uint8_t* top = image.scanLine(i);
        std::uint8_t* bottom = image.scanLine(reached - 1 - i);
        std::memcpy(spare.data(), top, row_bytes);
        std::memcpy(top, bottom, row_bytes);
        std::memcpy(bottom, spare.data(), row_bytes);
      }
      if (reached < height)
        std::memmove(image.scanLine(height - reached), image.scanLine(0), row_bytes * reached);
    }
  } else {
    for (; reached < height; ++reached) {
      std::uint8_t* row = file_row(reached);
      const std::size_t got = read(row, row_bytes);
      std::memset(row + got, 0, line - got);
      if (got != row_bytes) {
        if (got > 0) ++reached;
        break;
      }
    }
  }
  for (int i = reached; i < height; ++i) std::memset(file_row(i), 0, line);
}

}  // namespace

TTarga::TTarga() : footer_(tga::NewFooter()) {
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
    QImage resized = MakeBlankImage(width, height, GetDepth());
    CopyOverlap(*image_, resized);
    image_ = std::move(resized);
  }
  SetHeaderWord(kWidthWord, width);
  SetHeaderWord(kHeightWord, height);
}

void TTarga::SetDepth(std::uint16_t value) {
  const int depth = value & 0xFF;
  if (!IsSupportedDepth(depth))
    throw Error("Unsupported TGA colour depth " + std::to_string(depth));
  QImage fresh = MakeBlankImage(Width(), Height(), depth);
  if (ResetImage && image_ && !image_->isNull())
    CopyOverlap(image_->convertToFormat(fresh.format()), fresh);
  header_[kDepthByte] = static_cast<std::uint8_t>(depth);
  image_ = std::move(fresh);
}

void TTarga::Reset() {
  image_ = MakeBlankImage(Width(), Height(), GetDepth());
}

std::uint8_t* TTarga::GetScanLine(int row) {
  if (!image_ || row < 0 || row >= image_->height()) return nullptr;
  return image_->scanLine(row);
}

void TTarga::ReverseColors() {
  if (!image_) return;
  const tga::SwapFunction swap = tga::SwapOfDepth(GetDepth());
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
  QImage image = MakeImage(width, height, depth);

  const bool bottom_up = tga::IsBottomUp(head.header);
  if (!image.isNull()) ReadRows(read, image, BytesPerPixel(depth), bottom_up);

  header_ = head.header;
  image_id_ = std::move(head.id);
  bottom_up_ = bottom_up;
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
  const auto row_bytes = static_cast<std::size_t>(image_->width()) * BytesPerPixel(GetDepth());
  // Rows go out gathered into pieces of about 1 MiB: few writes, little memory.
  std::string piece;
  for (int i = 0; i < image_->height() && row_bytes > 0; ++i) {
    const int row = bottom_up_ ? image_->height() - 1 - i : i;
    piece.append(reinterpret_cast<const char*>(image_->constScanLine(row)), row_bytes);
    if (piece.size() >= kWritePiece) {
      file.Write(piece);
      piece.clear();
    }
  }
  file.Write(piece);
  file.Write(std::string_view(reinterpret_cast<const char*>(footer_.data()), footer_.size()));
  file.Commit();
}

}  // namespace quorrin
