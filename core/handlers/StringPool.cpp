#include "handlers/StringPool.h"

#include <unicode/ucasemap.h>
#include <unicode/utypes.h>

#include <cstring>
#include <memory>

#include "common/Errors.h"

namespace quorrin {

namespace {

// Whether text is well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end - p) < length) return false;
    if (p[1] < low || p[1] > high) return false;
    for (std::size_t i = 2; i < length; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    }
    p += length;
  }
  return true;
}

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

struct CaseMapCloser {
  void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

UCaseMap* SharedCaseMap() {
  static const std::unique_ptr<UCaseMap, CaseMapCloser> map = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, CaseMapCloser> made(ucasemap_open("", U_FOLD_CASE_DEFAULT, &status));
    if (U_FAILURE(status)) throw Error("Unicode case folding is not available");
    return made;
  }();
  return map.get();
}

std::string UnicodeFold(std::string_view text) {
  // Folding can lengthen a text (the German sharp s becomes "ss"); retry with the size asked for.
  std::string folded(text.size() + text.size() / 2 + 16, '\0');
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucasemap_utf8FoldCase(SharedCaseMap(), folded.data(), static_cast<int32_t>(folded.size()),
                              text.data(), static_cast<int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      folded.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    if (U_FAILURE(status)) break;
    folded.resize(static_cast<std::size_t>(length));
    return folded;
  }
  // Folding failed (a text too long for ICU's 32-bit lengths): compare ASCII letters only.
  std::string lowered(text);
  for (char& c : lowered) c = AsciiLower(c);
  return lowered;
}

}  // namespace

void CaseFoldKeyInto(std::string_view text, std::string& key) {
  key.resize(text.size());
  bool ascii = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    key[i] = AsciiLower(c);
  }
  if (!ascii && IsValidUtf8(text) && text.size() < 0x40000000) key = UnicodeFold(text);
}

std::string CaseFoldKey(std::string_view text) {
  std::string key;
  CaseFoldKeyInto(text, key);
  return key;
}

namespace {

std::uint64_t HashKey(std::string_view key) {
  // FNV-1a over 8-byte words, then a final mix; texts are short.
  std::uint64_t hash = 0xcbf29ce484222325ull ^ key.size();
  std::size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, key.data() + i, 8);
    hash = (hash ^ word) * 0x100000001b3ull;
    hash ^= hash >> 29;
  }
  for (; i < key.size(); ++i) hash = (hash ^ static_cast<unsigned char>(key[i])) * 0x100000001b3ull;
  hash ^= hash >> 32;
  hash *= 0xd6e8feb86659fd93ull;
  hash ^= hash >> 32;
  return hash;
}

}  // namespace

namespace {

// A slot: 24 hash bits above a 40-bit key offset + 1.
constexpr int kOffsetBits = 40;
constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;

std::uint64_t SlotOf(std::uint64_t hash, std::uint64_t offset) {
  return (hash & ~kOffsetMask) | (offset + 1);
}

struct KeyHead {
  std::uint32_t number;
  std::uint32_t length;
};

}  // namespace

void StringPool::Grow() {
  std::vector<std::uint64_t> slots(slots_.empty() ? 1024 : slots_.size() * 2, 0);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t number = 0; number < key_hashes_.size(); ++number) {
    std::size_t slot = key_hashes_[number] & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = SlotOf(key_hashes_[number], key_offsets_[number]);
  }
  slots_ = std::move(slots);
}

std::uint32_t StringPool::Add(std::string text) {
  if ((texts_.size() + 1) * 2 > slots_.size()) Grow();
  CaseFoldKeyInto(text, scratch_);
  const std::uint64_t hash = HashKey(scratch_);
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  while (const std::uint64_t entry = slots_[slot]) {
    if ((entry & ~kOffsetMask) == (hash & ~kOffsetMask)) {
      const std::size_t offset = (entry & kOffsetMask) - 1;
      KeyHead head;
      std::memcpy(&head, keys_.data() + offset, sizeof head);
      if (head.length == scratch_.size() &&
          std::memcmp(keys_.data() + offset + sizeof head, scratch_.data(), head.length) == 0)
        return head.number;
    }
    slot = (slot + 1) & mask;
  }
  if (texts_.size() >= 0xFFFFFFFEu || scratch_.size() > 0xFFFFFFFFu ||
      keys_.size() + sizeof(KeyHead) + scratch_.size() >= kOffsetMask)
    throw Error("The string pool is full");
  const auto number = static_cast<std::uint32_t>(texts_.size());
  const std::uint64_t offset = keys_.size();
  slots_[slot] = SlotOf(hash, offset);
  const KeyHead head{number, static_cast<std::uint32_t>(scratch_.size())};
  keys_.append(reinterpret_cast<const char*>(&head), sizeof head);
  keys_ += scratch_;
  key_hashes_.push_back(hash);
  key_offsets_.push_back(offset);
  texts_.push_back(std::move(text));
  return number;
}

std::string EscapePoolText(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        break;
      case '\\':
        line += "\\\\";
        break;
      default:
        line += c;
    }
  }
  return line;
}

std::string UnescapePoolText(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\' && i + 1 < line.size()) {
      const char next = line[i + 1];
      if (next == 'n' || next == 'r' || next == '\\') {
        text += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
        ++i;
        continue;
      }
    }
    text += c;
  }
  return text;
}

}  // namespace quorrin
