#pragma once
// The TGA file without a picture in memory: its header, the checks a file must pass to be
// loaded, the pixel conversions, and a conversion of one file into another that streams its
// rows. No Qt: the tga command's module uses it alone; TTarga builds on it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quorrin::tga {

inline constexpr std::size_t kHeaderSize = 18;
inline constexpr std::size_t kFooterSize = 26;
// Largest pixel memory an image may take; a larger size is refused with an error.
inline constexpr std::uint64_t kMaxImageBytes = 256ull * 1024 * 1024;
// Rows that ConvertFile holds at a time, in bytes (at least one row, however wide).
inline constexpr std::size_t kConvertBuffer = 256 * 1024;

inline constexpr std::size_t kIdLengthByte = 0;
inline constexpr std::size_t kImageTypeByte = 2;
inline constexpr std::size_t kWidthWord = 12;
inline constexpr std::size_t kHeightWord = 14;
inline constexpr std::size_t kDepthByte = 16;
inline constexpr std::size_t kDescriptorByte = 17;
inline constexpr std::uint8_t kTrueColour = 2;

using Header = std::array<std::uint8_t, kHeaderSize>;
using Footer = std::array<std::uint8_t, kFooterSize>;

// How 16-bit pixels are laid out in a little-endian word: blue in bits 0-4, green in bits 5-9,
// red in bits 10-14 and an attribute (alpha) bit on top, as the format defines and image
// editors write them; or 5-6-5 without an attribute bit, as some games store them.
enum class Layout16 { kA1R5G5B5, kR5G6B5 };
// Reads up to count bytes; fewer only where the bytes end.
using ReadBytes = std::function<std::size_t(void* buffer, std::size_t count)>;

std::uint16_t ReadWord(const Header& header, std::size_t offset);
// Descriptor bit 5 clear: the bottom row comes first in the file.
bool IsBottomUp(const Header& header);
// Descriptor bit 4 set: each row runs from right to left.
bool IsRightToLeft(const Header& header);
// The descriptor a save writes: only the row order bit is rewritten.
std::uint8_t SavedDescriptor(std::uint8_t descriptor, bool bottom_up);
// The descriptor of an image given a new depth: its low four bits (the attribute bits of a
// pixel) become those of the depth, 8 at 32 bits, 1 at 16 bits of 5-5-5, else 0; the origin
// bits stay.
std::uint8_t DescriptorOfDepth(std::uint8_t descriptor, int depth, Layout16 layout);
// The footer of a new image: no extension or developer area, the signature.
Footer NewFooter();

// What follows the pixel rows of a file (a TGA 2.0 footer with the areas it points to, other
// bytes, or nothing), kept to be written back as it came. tail_start is where it began in
// the file; pixels_end where it begins in the file written. When the two differ and the tail
// ends in a footer, the offsets of its extension area and developer directory, and those
// inside them, move by the difference; the scan line table and the postage stamp, which
// describe the pixels of the old depth, are no longer pointed at (their bytes stay).
std::string MovedTail(std::string tail, std::uint64_t tail_start, std::uint64_t pixels_end);
// Reads what is left of a file, to its end.
std::string ReadRest(const ReadBytes& read);

bool IsSupportedDepth(int depth);
inline int BytesPerPixel(int depth) {
  return (depth + 7) / 8;
}

// "TGA image too large: W x H pixels at D bits" for an image past kMaxImageBytes, followed by
// ": what" when what is given.
void CheckSize(int width, int height, int depth, const std::string* what = nullptr);
std::string SizeText(int width, int height, int depth);

// The header and ID field of a file that can be loaded, or the error that names what.
struct Head {
  Header header{};
  std::string id;
};
Head ReadHead(const ReadBytes& read, const std::string& what);
// Bytes of the pixel rows the header announces.
std::uint64_t PixelBytes(const Header& header);
// "TGA image cut short: ..." naming what, unless present bytes after the header hold the ID
// field and all the pixel rows.
void CheckComplete(const Header& header, std::uint64_t present, const std::string& what);

// Exchanges red and blue in count bytes of pixels at depth; nullptr for depth 0.
using SwapFunction = void (*)(std::uint8_t* pixels, std::size_t count);
SwapFunction SwapOfDepth(int depth, Layout16 layout);

// Converts count pixels from one depth to another, as Qt converts its images of the formats
// TTarga keeps them in (RGB555, RGB16, BGR888, RGB32): each channel cut to its top bits, or
// widened by repeating its top bits below. Pixels of one depth keep their bytes; 32 bits gain
// an opaque alpha byte and 16 bits of 5-5-5 an opaque attribute bit. Depth 0 pixels, which
// hold no bytes, are black.
void ConvertPixels(const std::uint8_t* from, int from_depth, std::uint8_t* to, int to_depth,
                   std::size_t count, Layout16 layout);

// What ConvertFile does to the picture: a new depth first (nullopt keeps it; only the low 8
// bits count), then red and blue exchanged; 16-bit pixels read and written in layout.
struct Conversion {
  std::optional<std::uint16_t> depth;
  bool swap_rb = false;
  Layout16 layout = Layout16::kA1R5G5B5;
};

// Writes output as TTarga's LoadFromFile(input), SetDepth with ResetImage, ReverseColors and
// SaveToFile(output) would (with the conversion's layout set), byte for byte and with the same
// errors, but passes the rows through buffers of about buffer_bytes made once: memory does not grow
// with the image.
void ConvertFile(const std::string& input, const std::string& output, const Conversion& conversion,
                 std::size_t buffer_bytes = kConvertBuffer);

}  // namespace quorrin::tga
