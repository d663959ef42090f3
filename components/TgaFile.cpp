#include "TgaFile.h"

#include <algorithm>
#include <cstring>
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
// Descriptor bit 5: set when the top row comes first in the file.
constexpr std::uint8_t kTopRowFirst = 0x20;
constexpr char kSignature[] = "TRUEVISION-XFILE.";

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

// Depth 0 and 32 share one layout, 32 bits a pixel (depth 0 writes none of them).
int LayoutOf(int depth) {
  return depth == 0 ? 32 : depth;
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

// The rows of a file, in file order, to out: each at the new depth, then with red and blue
// exchanged. Every pixel is converted on its own, so a few rows at a time give the bytes the
// whole image gives.
void StreamRows(const ReadBytes& read, ReplacementFile& out, int width, int height, int depth,
                int new_depth, bool swap_rb, std::size_t buffer_bytes) {
  const auto in_row = static_cast<std::size_t>(width) * BytesPerPixel(depth);
  const auto out_row = static_cast<std::size_t>(width) * BytesPerPixel(new_depth);
  if (out_row == 0) return;  // depth 0 writes no pixel bytes
  const SwapFunction swap = swap_rb ? SwapOfDepth(new_depth) : nullptr;
  const bool same_layout = LayoutOf(depth) == LayoutOf(new_depth);
  const auto rows = static_cast<int>(std::clamp<std::size_t>(
      buffer_bytes / std::max(in_row, out_row), 1, static_cast<std::size_t>(height)));
  // The bytes of one layout stay as they are: then rows are read into the output buffer.
  std::vector<std::uint8_t> file_rows(same_layout ? 0 : rows * in_row);
  std::vector<std::uint8_t> out_rows(rows * out_row);
  bool at_end = in_row == 0;  // depth 0 reads none: its pixels are black
  for (int done = 0; done < height; done += rows) {
    const int count = std::min(rows, height - done);
    const std::size_t out_count = count * out_row;
    if (same_layout) {
      ReadOrZero(read, out_rows.data(), out_count, at_end);
    } else {
      ReadOrZero(read, file_rows.data(), count * in_row, at_end);
      ConvertPixels(file_rows.data(), depth, out_rows.data(), new_depth,
                    static_cast<std::size_t>(count) * width);
    }
    if (swap) swap(out_rows.data(), out_count);
    out.Write(Bytes(out_rows.data(), out_count));
  }
}

}  // namespace

std::uint16_t ReadWord(const Header& header, std::size_t offset) {
  return LoadWord(header.data() + offset);
}

bool IsBottomUp(const Header& header) {
  return (header[kDescriptorByte] & kTopRowFirst) == 0;
}

std::uint8_t SavedDescriptor(std::uint8_t descriptor, bool bottom_up) {
  return static_cast<std::uint8_t>((descriptor & ~kTopRowFirst) | (bottom_up ? 0 : kTopRowFirst));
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
  // Missing ID bytes stay zero so that the ID keeps the length the header announces.
  head.id.assign(head.header[kIdLengthByte], '\0');
  read(head.id.data(), head.id.size());
  return head;
}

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

void ConvertPixels(const std::uint8_t* from, int from_depth, std::uint8_t* to, int to_depth,
                   std::size_t count) {
  const auto from_size = static_cast<std::size_t>(BytesPerPixel(from_depth));
  const auto to_size = static_cast<std::size_t>(BytesPerPixel(to_depth));
  for (std::size_t i = 0; i < count; ++i)
    StorePixel(to + i * to_size, to_depth, LoadPixel(from + i * from_size, from_depth));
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
  int new_depth = depth;
  if (conversion.depth) {
    new_depth = *conversion.depth & 0xFF;
    if (!IsSupportedDepth(new_depth))
      throw Error("Unsupported TGA colour depth " + std::to_string(new_depth));
    CheckSize(width, height, new_depth);
  }

  Header header = head.header;
  header[kDescriptorByte] = SavedDescriptor(header[kDescriptorByte], IsBottomUp(header));
  header[kDepthByte] = static_cast<std::uint8_t>(new_depth);
  // Written beside and renamed, so that converting over the input never leaves half of it.
  ReplacementFile out(output);
  out.Write(Bytes(header.data(), header.size()));
  out.Write(head.id);
  if (width > 0 && height > 0)
    StreamRows(read, out, width, height, depth, new_depth, conversion.swap_rb, buffer_bytes);
  const Footer footer = NewFooter();
  out.Write(Bytes(footer.data(), footer.size()));
  out.Commit();
}

}  // namespace quorrin::tga
