/*
 * Reads one pack entry for the browser's preview and formats bytes for display. PreviewEntry opens
 * the pack by path, checks the record's range against the pack's size, then chooses by kind. TGA
 * entries are decoded to an image, entries whose extension or first bytes look like text are read
 * whole, and all others keep only their first kHexPreviewBytes for HexDump. Exceptions from the
 * stream or the picture loader become a Message preview instead of escaping. DecodeText and
 * PreviewCodePages serve the browser's code-page choice for text previews.
 */
#include "EntryPreview.h"

#include <algorithm>

#include "PackTreeModel.h"
#include "TTarga.h"
#include "common/FileStream.h"
#include "handlers/CodePage.h"

namespace quorrin::app {

namespace {

bool IsTextKind(const std::string& kind) {
  for (const char* text : {"TXT", "INI", "CSV", "XML", "LUA"}) {
    if (kind == text) return true;
  }
  return false;
}

// Seeks before each read, so several reads may be made in any order on the same stream.
std::string ReadRange(FileStream& pack, std::uint32_t offset, std::size_t count) {
  std::string bytes(count, '\0');
  pack.Seek(offset);
  pack.ReadExact(bytes.data(), count);
  return bytes;
}

EntryPreview Message(std::string text) {
  EntryPreview preview;
  preview.message = std::move(text);
  return preview;
}

}  // namespace

bool LooksLikeText(std::string_view bytes) {
  if (bytes.empty()) return false;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Tab, the newlines, form feed and 0x1A are allowed. Any other byte below 0x20, zero included,
    // or DEL marks the bytes as binary. Bytes above 0x7F pass, so both UTF-8 and code-page text
    // count as text.
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != 0x1A)
      return false;
    if (byte == 0x7F) return false;
  }
  return true;
}

EntryPreview PreviewEntry(const std::string& pack_path, const PackRecord& record, std::uint64_t cap,
                          tga::Layout16 layout16) {
  if (record.data_size == 0) return Message("This record has no data in the pack.");
  try {
    FileStream pack(pack_path, FileStream::Mode::Read);
    // Offset and size are added in 64 bits so the sum cannot wrap before the check. For example,
    // offset 4294967290 plus 100 bytes gives 4294967390, which is then compared with the pack's
    // size.
    const auto end = static_cast<std::uint64_t>(record.data_offset) + record.data_size;
    if (end > static_cast<std::uint64_t>(pack.Size()))
      return Message("The entry is damaged: its data (offset " +
                     std::to_string(record.data_offset) + ", " + std::to_string(record.data_size) +
                     " bytes) reaches past the end of " + pack_path + " (" +
                     std::to_string(pack.Size()) + " bytes).");
    const std::string kind = EntryKind(record.name);
    // The cap limits only TGA and text previews. A hex preview reads at most kHexPreviewBytes,
    // whatever the entry's size.
    const bool too_large = record.data_size > cap;
    const std::string too_large_text =
        "The entry is too large to preview: " + std::to_string(record.data_size) +
        " bytes, more than " + std::to_string(cap) + ".";
    if (kind == "TGA") {
      if (too_large) return Message(too_large_text);
      TTarga targa;
      targa.SetLayout16(layout16);
      targa.LoadFromMemory(ReadRange(pack, record.data_offset, record.data_size),
                           pack_path + ": " + record.name);
      EntryPreview preview;
      preview.kind = EntryPreview::Kind::Image;
      // When the loader yields no image, the preview keeps an empty QImage alongside whatever
      // width, height and depth the loader reports.
      if (targa.Image()) preview.image = *targa.Image();
      preview.width = targa.Width();
      preview.height = targa.Height();
      preview.depth = targa.GetDepth();
      return preview;
    }
    // The head is read first because it decides whether an entry of unknown kind looks like text.
    // When the whole entry fits in the head, it is reused instead of being read again.
    const std::size_t head_size = std::min<std::size_t>(record.data_size, kHexPreviewBytes);
    std::string head = ReadRange(pack, record.data_offset, head_size);
    EntryPreview preview;
    if (IsTextKind(kind) || LooksLikeText(head)) {
      if (too_large) return Message(too_large_text);
      preview.kind = EntryPreview::Kind::Text;
      preview.bytes = head_size == record.data_size
                          ? std::move(head)
                          : ReadRange(pack, record.data_offset, record.data_size);
      return preview;
    }
    preview.kind = EntryPreview::Kind::Hex;
    preview.bytes = std::move(head);
    return preview;
  } catch (const std::exception& error) {
    return Message(error.what());
  }
}

QString HexDump(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  QString text;
  // Reserves about one output line per sixteen bytes, roughly 78 characters each.
  text.reserve(static_cast<qsizetype>(bytes.size() / 16 + 1) * 78);
  for (std::size_t line = 0; line < bytes.size(); line += 16) {
    text += QString("%1 ").arg(static_cast<qulonglong>(line), 8, 16, QChar('0'));
    QString ascii;
    for (std::size_t i = line; i < line + 16; ++i) {
      // An extra space after the eighth byte splits each line into two groups of eight.
      if (i == line + 8) text += ' ';
      // A short last line is padded with three spaces per missing byte, so its ASCII column lines
      // up with the full lines above it.
      if (i >= bytes.size()) {
        text += "   ";
        continue;
      }
      const auto byte = static_cast<unsigned char>(bytes[i]);
      text += ' ';
      text += QChar(kDigits[byte >> 4]);
      text += QChar(kDigits[byte & 15]);
      // Only printable ASCII from 0x20 to 0x7E shows as itself; every other byte shows as '.'.
      ascii += byte >= 0x20 && byte < 0x7F ? QChar(byte) : QChar('.');
    }
    text += "  |" + ascii + "|\n";
  }
  return text;
}

QString DecodeText(std::string_view bytes, const std::string& code_page) {
  const std::u16string text = CodePage(code_page).ToUtf16Shown(bytes);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

const std::vector<std::string>& PreviewCodePages() {
  static const std::vector<std::string> pages = {
      "UTF-8",        "windows-1252", "windows-1250", "windows-1251", "windows-1253",
      "windows-1254", "windows-1257", "Shift_JIS",    "GBK",          "Big5",
      "EUC-KR",       "ISO-8859-1",   "UTF-16LE",     "UTF-16BE"};
  return pages;
}

}  // namespace quorrin::app
