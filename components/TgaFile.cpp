#include "TgaFile.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "Misc.h"
#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/ReplacementFile.h"

namespace quorrin::tga {

namespace {

constexpr std::size_t kColourMapTypeByte = 1;
constexpr std::size_t kColourMapLengthWord = 5;
constexpr std::size_t kColourMapEntrySizeByte = 7;
// Descriptor bit 5: set when the top row comes first in the file; bit 4: rows run right to
// left; bits 0-3: attribute bits per pixel.
constexpr std::uint8_t kTopRowFirst = 0x20;
constexpr std::uint8_t kRightToLeft = 0x10;
constexpr std::uint8_t kAttributeBits = 0x0F;
constexpr char kSignature[] = "TRUEVISION-XFILE.";
// Offsets of the footer's fields, and of those fields of the extension area that point into
// the file.
constexpr std::size_t kExtensionOffset = 0;
constexpr std::size_t kDeveloperOffset = 4;
constexpr std::size_t kSignatureOffset = 8;
constexpr std::size_t kExtensionSize = 495;
constexpr std::size_t kColourCorrectionField = 482;
constexpr std::size_t kPostageStampField = 486;
constexpr std::size_t kScanLineField = 490;
constexpr std::size_t kDeveloperTagSize = 10;

// Header values that no TGA writer produces: a colour map type other than none or present, an
// image type the format does not define, or a colour map of entries of an odd size. Another
// kind of file read as a TGA image shows one of them at once (text has a letter in byte 1).
bool LooksLikeTga(const Header& header) {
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

void CheckLoadable(const Header& header, const std::string& path) {
  if (!LooksLikeTga(header)) throw Error(path + " is not a TGA image");
  const int type = header[kImageTypeByte];
  if (header[kColourMapTypeByte] != 0 || type == 1 || type == 9)
    throw Error("Colour-mapped TGA images are not supported: " + path);
  if (type == 10 || type == 11)
    throw Error("Run-length compressed TGA images are not supported: " + path);
  if (type != kTrueColour)
    throw Error("Unsupported TGA image type " + std::to_string(type) + ": " + path);
  if (!IsSupportedDepth(header[kDepthByte]))
    throw Error("Unsupported TGA colour depth " + std::to_string(header[kDepthByte]) + ": " + path);
}

std::uint64_t StorageBytes(int width, int height, int depth) {
  const int stored = depth == 0 ? 4 : BytesPerPixel(depth);
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) *
         static_cast<std::uint64_t>(stored);
}

std::string_view Bytes(const void* data, std::size_t count) {
  return {static_cast<const char*>(data), count};
}

std::uint16_t LoadWord(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t LoadLong(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

void StoreLong(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The 16-bit pixels of layout as the depth whose pixels they read as: 15 for 5-5-5.
int ReadDepth(int depth, Layout16 layout) {
  return depth == 16 && layout == Layout16::kA1R5G5B5 ? 15 : depth;
}

// A channel of bits bits widened to 8 the way Qt widens it: its top bits repeated below.
std::uint32_t Widen(std::uint32_t value, int bits) {
  return (value << (8 - bits)) | (value >> (2 * bits - 8));
}

// Red, green and blue of one pixel as 0xRRGGBB.
std::uint32_t LoadPixel(const std::uint8_t* at, int depth) {
  switch (depth) {
    case 15: {
      const std::uint32_t word = LoadWord(at);
      return Widen((word >> 10) & 0x1F, 5) << 16 | Widen((word >> 5) & 0x1F, 5) << 8 |
             Widen(word & 0x1F, 5);
    }
    case 16: {
      const std::uint32_t word = LoadWord(at);
      return Widen((word >> 11) & 0x1F, 5) << 16 | Widen((word >> 5) & 0x3F, 6) << 8 |
             Widen(word & 0x1F, 5);
    }
    case 24:
    case 32:
      return static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[1]) << 8 |
             at[0];
    default:
      return 0;
  }
}

// depth 16 here is 5-6-5; 5-5-5 pixels are stored as depth 15 and given their attribute bit.
void StorePixel(std::uint8_t* at, int depth, std::uint32_t rgb) {
  const std::uint32_t red = (rgb >> 16) & 0xFF;
  const std::uint32_t green = (rgb >> 8) & 0xFF;
  const std::uint32_t blue = rgb & 0xFF;
  std::uint32_t word = 0;
  switch (depth) {
    case 15:
      word = (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3;
      break;
    case 16:
      word = (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
      break;
    case 32:
      at[3] = 0xFF;
      [[fallthrough]];
    case 24:
      at[0] = static_cast<std::uint8_t>(blue);
      at[1] = static_cast<std::uint8_t>(green);
      at[2] = static_cast<std::uint8_t>(red);
      return;
    default:
      return;
  }
  at[0] = static_cast<std::uint8_t>(word);
  at[1] = static_cast<std::uint8_t>(word >> 8);
}

// A file that shrank while it was read ends early all the same.
void ReadAll(const ReadBytes& read, std::uint8_t* bytes, std::size_t count,
             const std::function<void(std::uint64_t)>& cut_short, std::uint64_t& present) {
  const std::size_t got = read(bytes, count);
  present += got;
  if (got < count) cut_short(present);
}

// The rows of a file, in file order, to out: each at the new depth, then with red and blue
// exchanged. Every pixel is converted on its own, so a few rows at a time give the bytes the
// whole image gives.
void StreamRows(const ReadBytes& read, ReplacementFile& out, int width, int height, int depth,
                int new_depth, const Conversion& conversion, std::size_t buffer_bytes,
                const std::function<void(std::uint64_t)>& cut_short, std::uint64_t& present) {
  const auto in_row = static_cast<std::size_t>(width) * BytesPerPixel(depth);
  const auto out_row = static_cast<std::size_t>(width) * BytesPerPixel(new_depth);
  const SwapFunction swap =
      conversion.swap_rb ? SwapOfDepth(new_depth, conversion.layout) : nullptr;
  const bool same_layout = depth == new_depth;
  const auto rows = static_cast<int>(
      std::clamp<std::size_t>(buffer_bytes / std::max<std::size_t>({in_row, out_row, 1}), 1,
                              static_cast<std::size_t>(height)));
  // The bytes of one layout stay as they are: then rows are read into the output buffer.
  std::vector<std::uint8_t> file_rows(same_layout ? 0 : rows * in_row);
  std::vector<std::uint8_t> out_rows(rows * out_row);
  for (int done = 0; done < height; done += rows) {
    const int count = std::min(rows, height - done);
    const std::size_t out_count = count * out_row;
    if (same_layout) {
      ReadAll(read, out_rows.data(), out_count, cut_short, present);
    } else {
      ReadAll(read, file_rows.data(), count * in_row, cut_short, present);
      ConvertPixels(file_rows.data(), depth, out_rows.data(), new_depth,
                    static_cast<std::size_t>(count) * width, conversion.layout);
    }
    if (swap) swap(out_rows.data(), out_count);
    out.Write(Bytes(out_rows.data(), out_count));
  }
}

// The offset at in bytes moved with the tail when it points into it; 0 means none.
void MoveOffset(std::string& bytes, std::size_t at, std::uint64_t tail_start,
                std::uint64_t pixels_end) {
  const std::uint32_t offset = LoadLong(bytes, at);
  if (offset != 0 && offset >= tail_start)
    StoreLong(bytes, at, static_cast<std::uint32_t>(offset - tail_start + pixels_end));
}

// Where an area of size bytes the footer points at lies within the tail, if it does.
std::optional<std::size_t> AreaInTail(std::uint32_t offset, std::size_t size,
                                      const std::string& tail, std::uint64_t tail_start) {
  if (offset == 0 || offset < tail_start || offset - tail_start > tail.size() - kFooterSize ||
      tail.size() - kFooterSize - (offset - tail_start) < size)
    return std::nullopt;
  return static_cast<std::size_t>(offset - tail_start);
}

}  // namespace

std::uint16_t ReadWord(const Header& header, std::size_t offset) {
  return LoadWord(header.data() + offset);
}

bool IsBottomUp(const Header& header) {
  return (header[kDescriptorByte] & kTopRowFirst) == 0;
}

bool IsRightToLeft(const Header& header) {
  return (header[kDescriptorByte] & kRightToLeft) != 0;
}

std::uint8_t SavedDescriptor(std::uint8_t descriptor, bool bottom_up) {
  return static_cast<std::uint8_t>((descriptor & ~kTopRowFirst) | (bottom_up ? 0 : kTopRowFirst));
}

std::uint8_t DescriptorOfDepth(std::uint8_t descriptor, int depth, Layout16 layout) {
  const int bits = depth == 32 ? 8 : depth == 16 && layout == Layout16::kA1R5G5B5 ? 1 : 0;
  return static_cast<std::uint8_t>((descriptor & ~kAttributeBits) | bits);
}

std::string MovedTail(std::string tail, std::uint64_t tail_start, std::uint64_t pixels_end) {
  if (tail_start == pixels_end || tail.size() < kFooterSize ||
      tail.compare(tail.size() - kFooterSize + kSignatureOffset, sizeof kSignature,
                   std::string_view(kSignature, sizeof kSignature)) != 0)
    return tail;
  const std::size_t footer = tail.size() - kFooterSize;
  const std::uint32_t extension = LoadLong(tail, footer + kExtensionOffset);
  const std::uint32_t developer = LoadLong(tail, footer + kDeveloperOffset);
  if (const auto area = AreaInTail(extension, kExtensionSize, tail, tail_start)) {
    MoveOffset(tail, *area + kColourCorrectionField, tail_start, pixels_end);
    StoreLong(tail, *area + kPostageStampField, 0);
    StoreLong(tail, *area + kScanLineField, 0);
  }
  if (const auto area = AreaInTail(developer, 2, tail, tail_start)) {
    const std::size_t tags = LoadWord(reinterpret_cast<const std::uint8_t*>(tail.data()) + *area);
    for (std::size_t i = 0; i < tags; ++i) {
      const std::size_t tag = *area + 2 + i * kDeveloperTagSize;
      if (tag + kDeveloperTagSize > footer) break;
      MoveOffset(tail, tag + 2, tail_start, pixels_end);
    }
  }
  MoveOffset(tail, footer + kExtensionOffset, tail_start, pixels_end);
  MoveOffset(tail, footer + kDeveloperOffset, tail_start, pixels_end);
  return tail;
}

std::string ReadRest(const ReadBytes& read) {
  std::string rest;
  constexpr std::size_t kPiece = 64 * 1024;
  for (;;) {
    const std::size_t size = rest.size();
    rest.resize(size + kPiece);
    const std::size_t got = read(rest.data() + size, kPiece);
    rest.resize(size + got);
    if (got == 0) return rest;
  }
}

Footer NewFooter() {
  Footer footer{};
  std::memcpy(footer.data() + 8, kSignature, sizeof kSignature);
  return footer;
}

bool IsSupportedDepth(int depth) {
  return depth == 0 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

std::string SizeText(int width, int height, int depth) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels at " +
         std::to_string(depth) + " bits";
}

void CheckSize(int width, int height, int depth, const std::string* what) {
  if (StorageBytes(width, height, depth) <= kMaxImageBytes) return;
  std::string message = "TGA image too large: " + SizeText(width, height, depth);
  if (what) message += ": " + *what;
  throw Error(message);
}

Head ReadHead(const ReadBytes& read, const std::string& what) {
  Head head;
  if (read(head.header.data(), head.header.size()) != head.header.size())
    throw Error("Not a TGA image (shorter than its header): " + what);
  CheckLoadable(head.header, what);
  head.id.assign(head.header[kIdLengthByte], '\0');
  const std::size_t got = read(head.id.data(), head.id.size());
  if (got < head.id.size()) CheckComplete(head.header, got, what);
  return head;
}

std::uint64_t PixelBytes(const Header& header) {
  return static_cast<std::uint64_t>(ReadWord(header, kWidthWord)) * ReadWord(header, kHeightWord) *
         BytesPerPixel(header[kDepthByte]);
}

void CheckComplete(const Header& header, std::uint64_t present, const std::string& what) {
  const std::uint64_t needed = header[kIdLengthByte] + PixelBytes(header);
  if (present >= needed) return;
  throw Error(
      "TGA image cut short: " +
      SizeText(ReadWord(header, kWidthWord), ReadWord(header, kHeightWord), header[kDepthByte]) +
      " need " + std::to_string(needed) + " bytes after the header, the file has " +
      std::to_string(present) + ": " + what);
}

SwapFunction SwapOfDepth(int depth, Layout16 layout) {
  switch (ReadDepth(depth, layout)) {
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

void ConvertPixels(const std::uint8_t* from, int from_depth, std::uint8_t* to, int to_depth,
                   std::size_t count, Layout16 layout) {
  const auto from_size = static_cast<std::size_t>(BytesPerPixel(from_depth));
  const auto to_size = static_cast<std::size_t>(BytesPerPixel(to_depth));
  if (from_depth == to_depth) {
    if (count > 0 && to_size > 0) std::memcpy(to, from, count * to_size);
    return;
  }
  const int load_depth = ReadDepth(from_depth, layout);
  const int store_depth = ReadDepth(to_depth, layout);
  // The attribute bit of 5-5-5 pixels: opaque, as 32-bit pixels get an opaque alpha byte.
  const bool attribute = store_depth != to_depth;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* pixel = to + i * to_size;
    StorePixel(pixel, store_depth, LoadPixel(from + i * from_size, load_depth));
    if (attribute) pixel[1] |= 0x80;
  }
}

void ConvertFile(const std::string& input, const std::string& output, const Conversion& conversion,
                 std::size_t buffer_bytes) {
  FileStream file(input, FileStream::Mode::Read);
  // The rows are read straight into the buffer, not through the stream's own.
  file.SetBufferSize(0);
  const ReadBytes read = [&](void* buffer, std::size_t count) {
    return file.ReadSome(buffer, count);
  };
  const Head head = ReadHead(read, input);
  const int width = ReadWord(head.header, kWidthWord);
  const int height = ReadWord(head.header, kHeightWord);
  const int depth = head.header[kDepthByte];
  CheckSize(width, height, depth, &input);
  // A file cut short is refused before anything is written.
  const std::uint64_t pixels = PixelBytes(head.header);
  const std::uint64_t start = kHeaderSize + head.id.size();
  const std::uint64_t present = static_cast<std::uint64_t>(file.Size()) - start;
  CheckComplete(head.header, head.id.size() + present, input);
  Header header = head.header;
  header[kDescriptorByte] = SavedDescriptor(header[kDescriptorByte], IsBottomUp(header));
  int new_depth = depth;
  if (conversion.depth) {
    new_depth = *conversion.depth & 0xFF;
    if (!IsSupportedDepth(new_depth))
      throw Error("Unsupported TGA colour depth " + std::to_string(new_depth));
    CheckSize(width, height, new_depth);
    header[kDescriptorByte] =
        DescriptorOfDepth(header[kDescriptorByte], new_depth, conversion.layout);
  }
  header[kDepthByte] = static_cast<std::uint8_t>(new_depth);

  // Written beside and renamed, so that converting over the input never leaves half of it.
  ReplacementFile out(output);
  out.Write(Bytes(header.data(), header.size()));
  out.Write(head.id);
  std::uint64_t read_pixels = 0;
  const auto cut_short = [&](std::uint64_t got) {
    CheckComplete(head.header, head.id.size() + got, input);
  };
  if (width > 0 && height > 0)
    StreamRows(read, out, width, height, depth, new_depth, conversion, buffer_bytes, cut_short,
               read_pixels);
  const std::uint64_t new_pixels =
      static_cast<std::uint64_t>(width) * height * BytesPerPixel(new_depth);
  out.Write(MovedTail(ReadRest(read), start + pixels, start + new_pixels));
  out.Commit();
}

}  // namespace quorrin::tga
