// INI-style dumps: blocks of a "[0x%08X]" head line, the text and CR LF, 8-bit or UTF-16LE.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "common/CharText.h"
#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/PathText.h"
#include "textobject/IniBlock.h"
#include "textobject/TextSize.h"
#include "textobject/Textobject.h"

namespace quorrin {

namespace {

constexpr std::size_t kHeadLength = 12;  // "[0x" + 8 digits + "]"
constexpr std::size_t kBareKeyLength = 10;
// Offsets into the loaded data are 32-bit; a dump must leave room for the trailing zeros.
constexpr std::int64_t kMaxDumpSize = std::numeric_limits<std::uint32_t>::max() - 16;
// A UTF-16LE head line is converted through this many code units before its number is read.
constexpr std::size_t kWideHeadUnits = 128;

std::string BlockKey(std::uint32_t number) {
  return IniBlockKey(number);
}

bool IsUpperHexDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The block number after "[0x", read the way the unsigned "%X" conversion reads it: leading
// white space skipped, an optional sign, an optional "0x" prefix, then hexadecimal digits of
// either case for as long as they go. Digits beyond the eighth wrap the value modulo 2^32, so
// only the last eight count. "[0x" followed by no digit at all is taken for block 0.
// The text ends with a zero byte, so the scan never leaves it.
std::uint32_t ReadHeadNumber(const unsigned char* p) {
  while (IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigitValue(p[2]) >= 0) p += 2;
  std::uint32_t value = 0;
  for (int digit; (digit = HexDigitValue(*p)) >= 0; ++p)
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  return negative ? 0u - value : value;
}

std::string NotFoundMessage(std::uint32_t expected) {
  return "Block " + BlockKey(expected) + " not found!";
}

// Storage kept between loads up to this size; a larger dump's is given back at once.
constexpr std::size_t kKeptBufferSize = std::size_t{32} << 20;

}  // namespace

void TTextObject::ReleaseBuffer() {
  buffer_.Release(kKeptBufferSize);
  buffer_size_ = 0;
  data_end_ = 0;
  cursor_ = 0;
  loaded_wide_ = false;
  std::vector<KeyHit>().swap(bracketed_keys_);
  std::vector<KeyHit>().swap(bare_keys_);
  bracketed_indexed_ = false;
  bare_indexed_ = false;
}

void TTextObject::ClearIniIndex() {
  ReleaseBuffer();
  lines_.clear();
  lines_pending_ = false;
  numbers_.clear();
  block_starts_.clear();
  head_starts_.clear();
}

int TTextObject::NewINI(TOpenModes mode) {
  open_mode_ = mode;
  status_ = 0;
  Count = 0;
  position_ = 0;
  // A stale index must never answer for the new dump.
  ClearIniIndex();
  if (mode == omWrite) {
    // The first block re-creates the file; it writes the mark again in front of itself.
    if (TextType == ttUnicode) WriteDumpBytes("\xFF\xFE", true);
    return 0;
  }
  if (!PathExists(FileName)) {
    status_ = FileMissing;
    return static_cast<int>(status_);
  }
  if (TextType == ttUnicode)
    PreloadUniINI();
  else
    PreloadINI();
  return static_cast<int>(status_);
}

void TTextObject::WriteDumpBytes(const std::string& bytes, bool create) const {
  FileStream file(FileName, create ? FileStream::Mode::Create : FileStream::Mode::Append);
  file.Write(bytes);
  file.Close();
}

void TTextObject::WriteINI(const std::string& text, const char16_t* wide) {
  if (open_mode_ == omRead) return;
  std::string block;
  if (TextType == ttUnicode) {
    const std::string head = "[" + BlockKey(static_cast<std::uint32_t>(position_)) + "]\r\n";
    // The byte-order mark stays at the start of the dump so that editors recognise UTF-16LE.
    if (Count == 0) block = "\xFF\xFE";
    for (char c : head) block += {c, '\0'};
    for (const char16_t* unit = wide; unit && *unit; ++unit) {
      block += static_cast<char>(*unit & 0xFF);
      block += static_cast<char>(*unit >> 8);
    }
    block.append("\r\0\n\0", 4);
  } else {
    AppendIniBlock(block, static_cast<std::uint32_t>(position_), text);
  }
  WriteDumpBytes(block, Count == 0);
  ++position_;
  ++Count;
}

void TTextObject::NoteLoadedHead(std::uint32_t number, std::uint32_t block_start,
                                 std::uint32_t& expected) {
  numbers_.push_back(number);
  if (number != expected && !NoErrors) {
    messages_.push_back(NotFoundMessage(expected));
    status_ |= NumberingGap;
  }
  block_starts_.push_back(block_start);
  expected = number + 1;
  ++Count;
}

void TTextObject::StartPreload() {
  position_ = 0;
  Count = 0;
  status_ = 0;
  ReleaseBuffer();
  block_starts_.clear();
  head_starts_.clear();
  lines_.clear();
  lines_pending_ = false;
  numbers_.clear();
  // The whole dump, then two zero bytes; every byte is written before it is read.
  FileStream file(FileName, FileStream::Mode::Read);
  const std::int64_t size = file.Size();
  if (size < 0 || size > kMaxDumpSize) throw Error(StreamReadError(FileName));
  const auto needed = static_cast<std::size_t>(size) + 2;
  char* bytes = buffer_.Take(needed);
  file.ReadExact(bytes, static_cast<std::size_t>(size));
  bytes[needed - 2] = '\0';
  bytes[needed - 1] = '\0';
  buffer_.Use(needed);
  buffer_size_ = static_cast<std::uint32_t>(size);
}

const std::vector<std::string>& TTextObject::Lines() const {
  SettleLines();
  return lines_;
}

void TTextObject::SettleLines() const {
  if (!lines_pending_) return;
  lines_.clear();
  lines_.reserve(numbers_.size());
  for (std::uint32_t number : numbers_) lines_.push_back(BlockKey(number));
  lines_pending_ = false;
}

void TTextObject::FinishPreload(std::uint32_t expected) {
  // The key after the last block marks where the last text ends.
  numbers_.push_back(expected);
  lines_pending_ = true;
  if (status_ != 0) {
    lines_pending_ = false;
    lines_.clear();
    numbers_.clear();
    block_starts_.clear();
    head_starts_.clear();
    ReleaseBuffer();
  }
}

void TTextObject::PreloadINI() {
  StartPreload();
  // The data is searched as a zero-terminated text: a zero byte hides everything after it.
  data_end_ = static_cast<std::uint32_t>(std::strlen(buffer_.get()));

  const std::string_view data(buffer_.get(), data_end_);
  const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_.get());
  std::uint32_t expected = 0;
  std::size_t p = 0;
  for (;;) {
    const std::size_t h = data.find("[0x", p);
    if (h == std::string_view::npos) break;
    if (IsEscapedHead(data, h)) {
      p = h + 3;
      continue;
    }
    const std::uint32_t n = ReadHeadNumber(bytes + h + 3);
    NoteLoadedHead(n, static_cast<std::uint32_t>(h), expected);
    // Resume just past a head of canonical length; its text is searched like the rest.
    p = h + kHeadLength;
    if (p >= buffer_size_) break;
  }
  FinishPreload(expected);
}

void TTextObject::PreloadUniINI() {
  StartPreload();
  loaded_wide_ = true;

  const std::string_view data(buffer_.get(), buffer_size_);
  static constexpr std::string_view kWideHead(
      "[\0"
      "0\0"
      "x\0",
      6);
  static constexpr std::string_view kWideLineEnd("\r\0\n\0", 4);
  // Finds a pattern at an even offset, so that it starts on a code unit.
  const auto find_unit = [&data](std::string_view pattern, std::size_t from) {
    for (std::size_t at = data.find(pattern, from); at != std::string_view::npos;
         at = data.find(pattern, at + 1)) {
      if (at % 2 == 0) return at;
    }
    return std::string_view::npos;
  };

  std::uint32_t expected = 0;
  std::size_t p = 0;
  while (p < buffer_size_) {
    const std::size_t h = find_unit(kWideHead, p);
    if (h == std::string_view::npos) break;
    head_starts_.push_back(static_cast<std::uint32_t>(h));
    const std::size_t line_end = find_unit(kWideLineEnd, h);
    const std::size_t head_end = line_end == std::string_view::npos ? buffer_size_ : line_end;
    const std::size_t t = line_end == std::string_view::npos ? buffer_size_ : line_end + 4;

    // Head lines are plain ASCII; anything else cannot be part of a number.
    unsigned char narrow[kWideHeadUnits + 1] = {};
    std::size_t units = std::min((head_end - h) / 2, kWideHeadUnits);
    for (std::size_t i = 0; i < units; ++i) {
      const unsigned lo = static_cast<unsigned char>(data[h + 2 * i]);
      const unsigned hi = static_cast<unsigned char>(data[h + 2 * i + 1]);
      const unsigned unit = lo | (hi << 8);
      narrow[i] = unit != 0 && unit < 0x80 ? static_cast<unsigned char>(unit) : '?';
    }
    const std::uint32_t n = ReadHeadNumber(narrow + 3);

    NoteLoadedHead(n, static_cast<std::uint32_t>(t), expected);
    p = t;
  }
  head_starts_.push_back(buffer_size_);
  FinishPreload(expected);
}

// Lists every occurrence of a key in the searchable data, so that each search for a key is a
// binary search instead of a scan to the end of the dump: reading stays linear also for dumps
// whose heads are not in canonical form or whose following head is missing.
void TTextObject::IndexKeys(bool bracketed) {
  std::vector<KeyHit>& hits = bracketed ? bracketed_keys_ : bare_keys_;
  hits.clear();
  const std::string_view data(buffer_.get(), data_end_);
  const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_.get());
  for (std::size_t at = data.find("0x"); at != std::string_view::npos;
       at = data.find("0x", at + 1)) {
    if (at + kBareKeyLength > data.size()) break;
    if (!std::all_of(bytes + at + 2, bytes + at + kBareKeyLength, IsUpperHexDigit)) continue;
    // A key inside an escaped "\[0x" of a text is no key.
    if (at >= 1 && bytes[at - 1] == '[' && IsEscapedHead(data, at - 1)) continue;
    if (bracketed && (at == 0 || bytes[at - 1] != '[' || at + kBareKeyLength >= data.size() ||
                      bytes[at + kBareKeyLength] != ']'))
      continue;
    std::uint32_t number = 0;
    for (std::size_t i = at + 2; i < at + kBareKeyLength; ++i)
      number = (number << 4) | static_cast<std::uint32_t>(HexDigitValue(bytes[i]));
    hits.push_back({number, static_cast<std::uint32_t>(bracketed ? at - 1 : at)});
  }
  const auto before = [](const KeyHit& a, const KeyHit& b) {
    return a.number != b.number ? a.number < b.number : a.offset < b.offset;
  };
  if (!std::is_sorted(hits.begin(), hits.end(), before))
    std::sort(hits.begin(), hits.end(), before);
  (bracketed ? bracketed_indexed_ : bare_indexed_) = true;
}

std::int64_t TTextObject::FindKey(std::uint32_t number, std::uint32_t from, bool bracketed) {
  if (!(bracketed ? bracketed_indexed_ : bare_indexed_)) IndexKeys(bracketed);
  const std::vector<KeyHit>& hits = bracketed ? bracketed_keys_ : bare_keys_;
  const auto it = std::lower_bound(
      hits.begin(), hits.end(), KeyHit{number, from}, [](const KeyHit& a, const KeyHit& b) {
        return a.number != b.number ? a.number < b.number : a.offset < b.offset;
      });
  if (it == hits.end() || it->number != number) return -1;
  return it->offset;
}

bool TTextObject::HeadsAsWritten() const {
  if (loaded_wide_ || status_ != 0 || block_starts_.size() < static_cast<std::size_t>(Count))
    return false;
  for (std::int32_t block = 0; block < Count; ++block) {
    if (!HeadAt(block_starts_[static_cast<std::size_t>(block)], static_cast<std::uint32_t>(block)))
      return false;
  }
  return true;
}

bool TTextObject::HeadAt(std::uint32_t offset, std::uint32_t number) const {
  if (std::uint64_t{offset} + kHeadLength > data_end_) return false;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const char* head = buffer_.get() + offset;
  if (head[0] != '[' || head[1] != '0' || head[2] != 'x' || head[11] != ']') return false;
  for (int i = 0; i < 8; ++i) {
    if (head[3 + i] != kDigits[(number >> (28 - 4 * i)) & 0xF]) return false;
  }
  return true;
}

// The raw text of a block: between its key `head`, searched from the block's start, and the
// key `next` of the block after it, searched from head. The character right after head and
// the one right before next are skipped whatever they are, then one CR LF at each end; with
// the bracketed keys of a dump as written that leaves the text exactly as it was given.
TTextObject::TextSpan TTextObject::CharSpan(std::size_t block, bool bracketed) {
  const std::uint32_t head = numbers_[block];
  const std::uint32_t next = numbers_[block + 1];
  cursor_ = block_starts_[block];
  const std::int64_t key_length = bracketed ? kHeadLength : kBareKeyLength;
  std::int64_t h = -1;
  std::int64_t e = -1;
  if (bracketed && HeadAt(cursor_, head)) {
    // A canonical head where the load found it: the load saw every "[0x" up to the next
    // head it found, so the search for next needs to look there only.
    h = cursor_;
    if (next == head) {
      e = h;
    } else if (block + 1 >= block_starts_.size()) {
      e = -1;
    } else if (HeadAt(block_starts_[block + 1], next)) {
      e = block_starts_[block + 1];
    } else {
      e = FindKey(next, cursor_, true);
    }
  } else {
    h = FindKey(head, cursor_, bracketed);
    if (h < 0) return {0, 0, false};
    e = FindKey(next, static_cast<std::uint32_t>(h), bracketed);
  }
  // Without a following head the text runs to the end of the data. Nothing stands there to
  // be skipped, so the last text of a dump whose final line end was lost keeps its last byte.
  if (e < 0) e = std::int64_t{data_end_} + 1;
  std::int64_t s = h + key_length + 1;
  e -= 1;
  // Nothing can remain; this also keeps the byte tests below inside the data.
  if (e <= s) return {0, 0, true};
  const char* bytes = buffer_.get();
  if (bytes[s] == '\r') ++s;
  if (bytes[s] == '\n') ++s;
  if (bytes[e - 1] == '\n') --e;
  if (bytes[e - 1] == '\r') --e;
  if (e <= s) return {0, 0, true};
  return {static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(e - s), true};
}

std::string TTextObject::GetCharString(std::size_t block, bool bracketed) {
  const TextSpan span = CharSpan(block, bracketed);
  if (!span.found) return NoTextMark;
  return std::string(buffer_.get() + span.offset, span.length);
}

std::string TTextObject::MakeString(const std::string& s) const {
  if (!LinuxFormat && !SingleLine) return s;
  std::string result;
  result.reserve(s.size());
  std::size_t start = 0;
  for (std::size_t lf = s.find('\n'); lf != std::string::npos; lf = s.find('\n', start)) {
    std::size_t end = lf;
    if (end > start && s[end - 1] == '\r') --end;
    result.append(s, start, end - start);
    if (!SingleLine) result += '\n';
    start = lf + 1;
  }
  result.append(s, start, std::string::npos);
  return result;
}

std::string TTextObject::ReadINI() {
  if (open_mode_ == omWrite) return NoTextMark;
  if (status_ != 0 || position_ < 0 || position_ >= Count ||
      static_cast<std::size_t>(position_) + 1 >= numbers_.size())
    return OutOfTextMark;
  const auto index = static_cast<std::size_t>(position_);
  if (loaded_wide_) {
    // The block's bytes up to the next head, its closing CR LF included, and one zero byte
    // that completes the zero code unit at the end.
    const std::size_t length = head_starts_[index + 1] - block_starts_[index];
    std::string result(buffer_.get() + block_starts_[index], length);
    result += '\0';
    ++position_;
    return result;
  }
  ++position_;
  std::string text = GetCharString(index, true);
  if (text == NoTextMark) return text;
  return MakeString(UnescapeDumpText(text));
}

std::string_view TTextObject::ReadView(std::string& scratch) {
  if (TextStyle != IniStyle || open_mode_ == omWrite || status_ != 0 || loaded_wide_ ||
      LinuxFormat || SingleLine || position_ < 0 || position_ >= Count ||
      static_cast<std::size_t>(position_) + 1 >= numbers_.size()) {
    scratch = Read();
    return scratch;
  }
  const TextSpan span = CharSpan(static_cast<std::size_t>(position_++), true);
  if (!span.found) {
    scratch = NoTextMark;
    return scratch;
  }
  const std::string_view text(buffer_.get() + span.offset, span.length);
  // Without "[0x" there is no escape to take away.
  if (text.find("[0x") == std::string_view::npos) return text;
  scratch = UnescapeDumpText(text);
  return scratch;
}

int TTextObject::GetIniSize() {
  if (open_mode_ == omWrite || status_ != 0) return -1;
  // Sizes are measured on 8-bit keys; a UTF-16LE dump has none to offer.
  if (loaded_wide_) return -1;
  std::int64_t total = 0;
  for (std::int32_t i = 0; i < Count && static_cast<std::size_t>(i) + 1 < numbers_.size(); ++i) {
    const std::string text = GetCharString(static_cast<std::size_t>(i), false);
    const std::int64_t length =
        text == NoTextMark ? 0
                           : static_cast<std::int64_t>(MakeString(UnescapeDumpText(text)).size());
    total += StoredTextSize(length, AsciiZ, TextAlign, false);
  }
  return static_cast<int>(total);
}

int TTextObject::GetCurrentLength() {
  if (open_mode_ == omWrite || status_ != 0 || loaded_wide_ || position_ < 0 ||
      position_ >= Count || static_cast<std::size_t>(position_) + 1 >= numbers_.size())
    return -1;
  const auto index = static_cast<std::size_t>(position_);
  const std::string text = GetCharString(index, true);
  if (text == NoTextMark) return -1;
  return static_cast<int>(
      StoredTextSize(static_cast<std::int64_t>(MakeString(UnescapeDumpText(text)).size()), AsciiZ,
                     TextAlign, false));
}

void TTextObject::SetIniPos(int number) {
  if (open_mode_ == omWrite) {
    position_ = number;
    return;
  }
  // Keys are stored in canonical form, so comparing numbers is comparing keys in any case.
  const auto it = std::find(numbers_.begin(), numbers_.end(), static_cast<std::uint32_t>(number));
  if (it != numbers_.end()) position_ = static_cast<std::int32_t>(it - numbers_.begin());
}

int TTextObject::GetIniPos() {
  // In write mode the number of the next block to write; without a key (nothing loaded, or a
  // failed load) the position as it stands.
  if (open_mode_ == omWrite || position_ < 0 ||
      static_cast<std::size_t>(position_) >= numbers_.size())
    return position_;
  return static_cast<int>(numbers_[static_cast<std::size_t>(position_)]);
}

}  // namespace quorrin
