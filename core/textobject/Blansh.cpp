// Blank-form dumps: in memory, every text framed by a rule line, a header line and an end line.
#include <algorithm>

#include "common/PathText.h"
#include "common/StringList.h"
#include "textobject/TextSize.h"
#include "textobject/Textobject.h"

namespace quorrin {

void TTextObject::NewBlansh() {
  position_ = 0;
  line_index_ = 0;
  lines_.clear();
  lines_pending_ = false;
  Count = 0;
  messages_.clear();
}

void TTextObject::WriteBlansh(const std::string& text) {
  SettleLines();
  int code = TextType < std::size(TypeCode) ? TypeCode[TextType] : TextType;
  if (CRC) code += 0x80;
  std::string header = std::string(HeaderMark) + std::to_string(code) + "#";
  if (TextType == ttIndexed) header += std::to_string(position_) + "#";
  if (CRC) {
    int sum = 0;
    for (char c : header) sum += static_cast<signed char>(c);
    header += std::to_string(sum) + "#";
  }
  const auto at = lines_.begin() + line_index_;
  lines_.insert(at, {SeparatorRule, header, text, EndMark});
  line_index_ += 4;
  ++position_;
  ++Count;
}

std::string TTextObject::ReadBlansh() {
  SettleLines();
  const auto size = static_cast<std::int64_t>(lines_.size());
  if (size <= std::int64_t{line_index_} + 2) return OutOfTextMark;
  std::int64_t i = line_index_ + 2;
  std::string result;
  while (i < size && lines_[i] != EndMark) {
    result += lines_[i];
    ++i;
    if (i < size && lines_[i] != EndMark && !SingleLine) result += LinuxFormat ? "\n" : "\r\n";
  }
  // A block without its end line runs to the end of the list; the index stays inside it.
  line_index_ = static_cast<std::int32_t>(std::min(i + 1, size));
  ++position_;
  messages_.push_back(result);
  return result;
}

void TTextObject::RewriteBlansh(const std::string& text) {
  SettleLines();
  const auto size = static_cast<std::int64_t>(lines_.size());
  if (line_index_ >= size) {
    WriteBlansh(text);
    return;
  }
  const std::int64_t from = std::min<std::int64_t>(line_index_ + 2, size);
  std::int64_t to = from;
  while (to < size && lines_[to] != EndMark) ++to;
  lines_.erase(lines_.begin() + from, lines_.begin() + to);
  lines_.insert(lines_.begin() + from, text);
  const auto new_size = static_cast<std::int64_t>(lines_.size());
  std::int64_t i = from;
  while (i < new_size && lines_[i] != EndMark) ++i;
  line_index_ = static_cast<std::int32_t>(std::min(i + 1, new_size));
  ++position_;
}

int TTextObject::GetBlanshSize() const {
  SettleLines();
  const auto size = static_cast<std::int64_t>(lines_.size());
  std::int64_t total = 0;
  std::int64_t i = 0;
  while (i < size) {
    i += 2;
    std::int64_t length = 0;
    while (i < size && lines_[i] != EndMark) {
      length += static_cast<std::int64_t>(lines_[i].size());
      ++i;
      // Joins count as CR LF here whatever LinuxFormat says.
      if (i < size && lines_[i] != EndMark && !SingleLine) length += 2;
    }
    total += StoredTextSize(length, AsciiZ, TextAlign, true);
    ++i;
  }
  return static_cast<int>(total);
}

int TTextObject::GetBlanshPos() const {
  return position_;
}

// Blocks are counted by their rule lines, from the first line: a read that ran through a block
// without its end line into the blocks after it has left Position behind the lines, so a walk
// from the current block would land on the wrong one. Running off the end leaves the index just
// past the last line (the next read gives "#OUT_OF_TEXT#"); an index below 0 lands on the first
// line as block 0, so that the index always stays inside the list or at its end.
void TTextObject::SetBlanshPos(int index) {
  SettleLines();
  const auto size = static_cast<std::int64_t>(lines_.size());
  if (size == 0) return;
  // What Position keeps when the walk runs off the end: the last block's, at the end.
  const std::int32_t kept_position = line_index_ >= size ? position_ - 1 : position_;
  std::int64_t line = 0;
  for (int block = 0; block < index; ++block) {
    do {
      ++line;
    } while (line < size && lines_[line] != SeparatorRule);
    if (line >= size) {
      line_index_ = static_cast<std::int32_t>(size);
      position_ = kept_position;
      return;
    }
  }
  line_index_ = static_cast<std::int32_t>(line);
  position_ = index < 0 ? 0 : index;
}

bool TTextObject::LoadText(const std::string& path) {
  if (!PathExists(path)) return false;
  // Loaded first, so that a file that cannot be read leaves the dump as it was.
  StringList loaded = LoadStringList(path);
  // Always starts a blank-form dump, also in IniStyle: FileName is never touched here.
  messages_.clear();
  ClearIniIndex();
  open_mode_ = omWrite;
  status_ = 0;
  NewBlansh();
  lines_ = std::move(loaded);
  return true;
}

void TTextObject::SaveText(const std::string& path) const {
  SettleLines();
  SaveStringList(path, lines_);
}

}  // namespace quorrin
