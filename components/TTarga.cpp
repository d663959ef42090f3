#include "TTarga.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "Misc.h"
#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/ReplacementFile.h"

namespace quorrin {

namespace {

constexpr std::size_t kIdLengthByte = 0;
constexpr std::size_t kColourMapTypeByte = 1;
constexpr std::size_t kImageTypeByte = 2;
constexpr std::size_t kColourMapLengthWord = 5;
constexpr std::size_t kColourMapEntrySizeByte = 7;
constexpr std::size_t kWidthWord = 12;
constexpr std::size_t kHeightWord = 14;
constexpr std::size_t kDepthByte = 16;
constexpr std::size_t kDescriptorByte = 17;

constexpr std::uint8_t kTrueColour = 2;
// Descriptor bit 5: set when the top row comes first in the file.
constexpr std::uint8_t kTopRowFirst = 0x20;

constexpr char kSignature[] = "TRUEVISION-XFILE.";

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

std::uint64_t StorageBytes(int width, int height, int depth) {
  const int stored = depth == 0 ? 4 : TTarga::BytesPerPixel(depth);
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) *
         static_cast<std::uint64_t>(stored);
}

std::string SizeText(int width, int height, int depth) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels at " +
         std::to_string(depth) + " bits";
}

void CheckSize(int width, int height, int depth) {
  if (StorageBytes(width, height, depth) > TTarga::kMaxImageBytes)
    throw Error("TGA image too large: " + SizeText(width, height, depth));
}

// The same for an image read from a file, whose name the error adds.
void CheckSize(int width, int height, int depth, const std::string& what) {
  try {
    CheckSize(width, height, depth);
  } catch (const Error& e) {
    throw Error(std::string(e.what()) + ": " + what);
  }
}

// An image whose pixel bytes are left as allocated, for a caller that fills every byte.
QImage MakeImage(int width, int height, int depth) {
  CheckSize(width, height, depth);
  if (width == 0 || height == 0) return QImage();
  QImage image(width, height, FormatOfDepth(depth));
  if (image.isNull())
    throw Error("Not enough memory for an image of " + SizeText(width, height, depth));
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

std::uint16_t ReadWord(const std::array<std::uint8_t, TTarga::kHeaderSize>& header,
                       std::size_t offset) {
  return static_cast<std::uint16_t>(header[offset] | (header[offset + 1] << 8));
}

// Header values that no TGA writer produces: a colour map type other than none or present, an
// image type the format does not define, or a colour map of entries of an odd size. Another
// kind of file read as a TGA image shows one of them at once (text has a letter in byte 1).
bool LooksLikeTga(const std::array<std::uint8_t, TTarga::kHeaderSize>& header) {
  const int map_type = header[kColourMapTypeByte];
  const int type = header[kImageTypeByte];
  const int entry_size = header[kColourMapEntrySizeByte];
  if (map_type > 1) return false;
  if (type != 0 && type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11 &&
      type != 32 && type != 33)
    return false;
  const bool has_map = ReadWord(header, kColourMapLengthWord) != 0;
  if (map_type == 1 && has_map && entry_size != 15 && entry_size != 16 && entry_size != 24 &&
      entry_size != 32)
    return false;
  return true;
}

void CheckLoadable(const std::array<std::uint8_t, TTarga::kHeaderSize>& header,
                   const std::string& path) {
  if (!LooksLikeTga(header)) throw Error(path + " is not a TGA image");
  const int type = header[kImageTypeByte];
  if (header[kColourMapTypeByte] != 0 || type == 1 || type == 9)
    throw Error("Colour-mapped TGA images are not supported: " + path);
  if (type == 10 || type == 11)
    throw Error("Run-length compressed TGA images are not supported: " + path);
  if (type != kTrueColour)
    throw Error("Unsupported TGA image type " + std::to_string(type) + ": " + path);
  if (!TTarga::IsSupportedDepth(header[kDepthByte]))
    throw Error("Unsupported TGA colour depth " + std::to_string(header[kDepthByte]) + ": " + path);
}

constexpr std::size_t kWritePiece = 1 << 20;

using SwapFunction = void (*)(std::uint8_t*, std::size_t);

// nullptr for depth 0, whose rows hold no bytes.
SwapFunction SwapOfDepth(int depth) {
  switch (depth) {
    case 15:
      return SwapRB15;
    case 16:
      return SwapRB16;
    case 24:
      return SwapRB24;
    case 32:
      return SwapRB32;
    default:
      return nullptr;
  }
}

// Only the row order bit is rewritten on save; the alpha bit count and the rest stay as loaded.
std::uint8_t SavedDescriptor(std::uint8_t descriptor, bool bottom_up) {
  return static_cast<std::uint8_t>((descriptor & ~kTopRowFirst) | (bottom_up ? 0 : kTopRowFirst));
}

bool IsBottomUp(const std::array<std::uint8_t, TTarga::kHeaderSize>& header) {
  return (header[kDescriptorByte] & kTopRowFirst) == 0;
}

std::string_view Bytes(const void* data, std::size_t count) {
  return {static_cast<const char*>(data), count};
}

// Reads the rows of the file into the image. Rows the file does not reach are black; a row
// it reaches only in part keeps the bytes it has. The rows are read in one go when the image
// keeps them without padding, and put in order afterwards.
using ReadBytes = std::function<std::size_t(void* buffer, std::size_t count)>;

void ReadRows(const ReadBytes& read, QImage& image, int pixel_bytes, bool bottom_up) {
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

struct Head {
  std::array<std::uint8_t, TTarga::kHeaderSize> header{};
  std::string id;
};

Head ReadHead(const ReadBytes& read, const std::string& what) {
  Head head;
  if (read(head.header.data(), head.header.size()) != head.header.size())
    throw Error("Not a TGA image (shorter than its header): " + what);
  CheckLoadable(head.header, what);
  // Missing ID bytes stay zero so that the ID keeps the length the header announces.
  head.id.assign(head.header[kIdLengthByte], '\0');
  read(head.id.data(), head.id.size());
  return head;
}

// Fills bytes from the file as far as it goes and the rest with zeros, as a loaded image holds
// the rows the file does not reach; at_end is set once the file has ended.
void ReadOrZero(const ReadBytes& read, std::uint8_t* bytes, std::size_t count, bool& at_end) {
  const std::size_t got = at_end ? 0 : read(bytes, count);
  if (got < count) {
    std::memset(bytes + got, 0, count - got);
    at_end = true;
  }
}

// The rows of a file, in file order, to out: each row at the new depth (the pixel conversion
// that SetDepth makes, done by a few rows at a time), then with red and blue exchanged. All
// buffers are made once, before the first row.
void StreamRows(const ReadBytes& read, ReplacementFile& out, int width, int height, int depth,
                int new_depth, bool swap_rb, std::size_t buffer_bytes) {
  const auto in_row = static_cast<std::size_t>(width) * TTarga::BytesPerPixel(depth);
  const auto out_row = static_cast<std::size_t>(width) * TTarga::BytesPerPixel(new_depth);
  if (out_row == 0) return;  // depth 0 writes no pixel bytes
  const SwapFunction swap = swap_rb ? SwapOfDepth(new_depth) : nullptr;
  bool at_end = in_row == 0;  // depth 0 reads none: its pixels are zero

  if (FormatOfDepth(depth) == FormatOfDepth(new_depth)) {
    // One pixel format, so the bytes stay as they are (depth 0 shares 32's and moves none).
    const auto rows = static_cast<int>(
        std::clamp<std::size_t>(buffer_bytes / out_row, 1, static_cast<std::size_t>(height)));
    std::vector<std::uint8_t> buffer(rows * out_row);
    for (int done = 0; done < height; done += rows) {
      const std::size_t count = static_cast<std::size_t>(std::min(rows, height - done)) * out_row;
      ReadOrZero(read, buffer.data(), count, at_end);
      if (swap) swap(buffer.data(), count);
      out.Write(Bytes(buffer.data(), count));
    }
    return;
  }

  const QImage::Format to = FormatOfDepth(new_depth);
  // A line of the image the rows are converted in: 4 bytes a pixel at depth 0, padded to 4.
  const std::size_t line =
      (static_cast<std::size_t>(width) * (depth == 0 ? 4 : TTarga::BytesPerPixel(depth)) + 3) / 4 *
      4;
  const auto rows = static_cast<int>(std::clamp<std::size_t>(
      buffer_bytes / std::max<std::size_t>(line, out_row), 1, static_cast<std::size_t>(height)));
  QImage source = MakeBlankImage(width, rows, depth);
  std::vector<std::uint8_t> file_rows(rows * in_row);
  std::vector<std::uint8_t> converted_rows(rows * out_row);
  for (int done = 0; done < height; done += rows) {
    const int count = std::min(rows, height - done);
    ReadOrZero(read, file_rows.data(), count * in_row, at_end);
    // Past in_row each line of source stays zero, as a loaded image's padding is.
    for (int row = 0; row < count && in_row > 0; ++row)
      std::memcpy(source.scanLine(row), file_rows.data() + row * in_row, in_row);
    const QImage converted = source.convertToFormat(to);
    if (converted.isNull())
      throw Error("Not enough memory for an image of " + SizeText(width, rows, new_depth));
    for (int row = 0; row < count; ++row)
      std::memcpy(converted_rows.data() + row * out_row, converted.constScanLine(row), out_row);
    if (swap) swap(converted_rows.data(), count * out_row);
    out.Write(Bytes(converted_rows.data(), count * out_row));
  }
}

}  // namespace

TTarga::TTarga() {
  header_[kImageTypeByte] = kTrueColour;
  SetHeaderWord(kWidthWord, 256);
  SetHeaderWord(kHeightWord, 256);
  header_[kDepthByte] = 32;
  std::memcpy(footer_.data() + 8, kSignature, sizeof kSignature);
}

bool TTarga::IsSupportedDepth(int depth) {
  return depth == 0 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

std::uint16_t TTarga::Width() const {
  return ReadWord(header_, kWidthWord);
}

std::uint16_t TTarga::Height() const {
  return ReadWord(header_, kHeightWord);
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
  const SwapFunction swap = SwapOfDepth(GetDepth());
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
  Head head = ReadHead(read, what);
  const int width = ReadWord(head.header, kWidthWord);
  const int height = ReadWord(head.header, kHeightWord);
  const int depth = head.header[kDepthByte];
  CheckSize(width, height, depth, what);
  QImage image = MakeImage(width, height, depth);

  const bool bottom_up = IsBottomUp(head.header);
  if (!image.isNull()) ReadRows(read, image, BytesPerPixel(depth), bottom_up);

  header_ = head.header;
  image_id_ = std::move(head.id);
  bottom_up_ = bottom_up;
  image_ = std::move(image);
}

void TTarga::SaveToFile(const std::string& path) {
  if (!image_) throw Error("No image to save as " + path);
  header_[kDescriptorByte] = SavedDescriptor(header_[kDescriptorByte], bottom_up_);
  header_[kIdLengthByte] = static_cast<std::uint8_t>(image_id_.size());

  // Written beside and renamed, so that saving over the loaded file never leaves half of it.
  ReplacementFile file(path);
  file.Write(Bytes(header_.data(), header_.size()));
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
  file.Write(Bytes(footer_.data(), footer_.size()));
  file.Commit();
}

void TTarga::ConvertFile(const std::string& input, const std::string& output,
                         const Conversion& conversion, std::size_t buffer_bytes) {
  FileStream file(input, FileStream::Mode::Read);
  // The rows are read straight into the buffer, not through the stream's own.
  file.SetBufferSize(0);
  const ReadBytes read = [&](void* buffer, std::size_t count) {
    return file.ReadSome(buffer, count);
  };
  Head head = ReadHead(read, input);
  const int width = ReadWord(head.header, kWidthWord);
  const int height = ReadWord(head.header, kHeightWord);
  const int depth = head.header[kDepthByte];
  CheckSize(width, height, depth, input);
  int new_depth = depth;
  if (conversion.depth) {
    new_depth = *conversion.depth & 0xFF;
    if (!IsSupportedDepth(new_depth))
      throw Error("Unsupported TGA colour depth " + std::to_string(new_depth));
    CheckSize(width, height, new_depth);
  }

  std::array<std::uint8_t, kHeaderSize> header = head.header;
  header[kDescriptorByte] = SavedDescriptor(header[kDescriptorByte], IsBottomUp(header));
  header[kDepthByte] = static_cast<std::uint8_t>(new_depth);
  // Written beside and renamed, so that converting over the input never leaves half of it.
  ReplacementFile out(output);
  out.Write(Bytes(header.data(), header.size()));
  out.Write(head.id);
  if (width > 0 && height > 0)
    StreamRows(read, out, width, height, depth, new_depth, conversion.swap_rb, buffer_bytes);
  const TTarga blank;
  out.Write(Bytes(blank.Footer().data(), blank.Footer().size()));
  out.Commit();
}

}  // namespace quorrin
