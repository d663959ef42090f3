#pragma once
// What the pack browser shows of one entry: read from the pack alone, never more than a cap.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QString>

#include "TgaFile.h"
#include "handlers/PackListing.h"

namespace quorrin::app {

inline constexpr std::uint64_t kPreviewCap = 64ull * 1024 * 1024;
inline constexpr std::size_t kHexPreviewBytes = 4096;

struct EntryPreview {
  enum class Kind { Message, Image, Text, Hex };
  Kind kind = Kind::Message;
  std::string message;  // Message: the whole text shown
  std::string bytes;    // Text: the whole entry; Hex: its first bytes
  QImage image;         // Image: the picture
  int width = 0, height = 0, depth = 0;
};

// Reads the entry of record from the pack at pack_path: TGA entries as pictures, texts (by
// extension, or bytes that look like text) as their bytes, anything else as its first 4 KiB.
// A record without data, an entry reaching past the end of the pack, a picture that does not
// load and a TGA or text entry larger than cap give a message instead. 16-bit pictures are read
// in layout16.
EntryPreview PreviewEntry(const std::string& pack_path, const PackRecord& record,
                          std::uint64_t cap = kPreviewCap,
                          tga::Layout16 layout16 = tga::Layout16::kA1R5G5B5);

// Bytes without zero bytes or control characters other than the usual white space.
bool LooksLikeText(std::string_view bytes);

// Offset, sixteen bytes in hex and the same as ASCII, a line per sixteen bytes.
QString HexDump(std::string_view bytes);

// The bytes read in the code page named (an ICU converter name); bytes that are not valid in
// it show as the code page's substitute (U+FFFD, or SUB in Shift_JIS). Raises "Unknown encoding:
// NAME".
QString DecodeText(std::string_view bytes, const std::string& code_page);

// The code pages the browser offers, the first one chosen at start.
const std::vector<std::string>& PreviewCodePages();

}  // namespace quorrin::app
