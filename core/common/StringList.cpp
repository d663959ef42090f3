/*
 * Turns string lists into their file text and back, and loads, saves and indexes them; saving goes
 * through ReplaceFileContents.
 */
#include "common/StringList.h"

#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/ReplacementFile.h"

namespace quorrin {

StringList SplitStringListText(std::string_view text) {
  // Everything from a NUL on is dropped: "a\0b" reads as the single line "a".
  if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  StringList lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      // CR LF counts as one break, so "a\r\nb" gives two lines while "a\r\rb" gives three, the
      // middle one empty.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // A last line without a break is kept; a break at the end adds no empty line, so a list whose
  // lines hold no CR, LF or NUL splits back as it was joined.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string JoinStringListText(const StringList& lines) {
  std::size_t size = 0;
  // Two bytes per line for CR LF, so the text is allocated once.
  for (const auto& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

StringList LoadStringList(const std::string& path) {
  return SplitStringListText(ReadWholeFile(path));
}

void SaveStringList(const std::string& path, const StringList& lines) {
  // Written beside and renamed: a full disk or a kill leaves the old list or the whole new one.
  ReplaceFileContents(path, JoinStringListText(lines));
}

// Negative and too-large indexes are both refused before the cast to size_t.
const std::string& LineAt(const StringList& lines, std::int64_t index) {
  if (index < 0 || index >= static_cast<std::int64_t>(lines.size()))
    throw Error(ListIndexOutOfBounds(index));
  return lines[static_cast<std::size_t>(index)];
}

}  // namespace quorrin
