#include "handlers/StringPool.h"

#include <unicode/ucasemap.h>
#include <unicode/utypes.h>

#include <algorithm>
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

namespace {

// Lower-cases the ASCII letters of eight bytes at once; returns whether any byte is >= 0x80.
bool LowerAsciiWord(const char* in, char* out) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::uint64_t word;
  std::memcpy(&word, in, 8);
  const std::uint64_t low7 = word & ~kHigh;
  const std::uint64_t at_least_a = low7 + kOnes * (0x80 - 'A');
  const std::uint64_t beyond_z = low7 + kOnes * (0x7F - 'Z');
  const std::uint64_t upper = at_least_a & ~beyond_z & ~word & kHigh;
  word |= upper >> 2;
  std::memcpy(out, &word, 8);
  return (word & kHigh) != 0;
}

// Folds a text whose characters other than ASCII lie in U+0080..U+00FF or U+0400..U+045F,
// where Unicode case folding maps one letter to one letter of the same block (the micro sign
// and the sharp s, which fold to other forms, excepted). Returns false for any other text,
// which then goes to ICU; the two ways give the same key.
bool FoldCommonUtf8(std::string_view text, std::string& key) {
  key.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      key += AsciiLower(static_cast<char>(c));
      continue;
    }
    if (i + 1 >= text.size() || (c != 0xC2 && c != 0xC3 && c != 0xD0 && c != 0xD1)) return false;
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next < 0x80 || next > 0xBF) return false;
    unsigned code = ((c & 0x1Fu) << 6) | (next & 0x3Fu);
    if (code < 0x100) {
      if (code == 0xB5 || code == 0xDF) return false;
      if (code >= 0xC0 && code <= 0xDE && code != 0xD7) code += 0x20;
    } else if (code <= 0x40F) {
      code += 0x50;
    } else if (code <= 0x42F) {
      code += 0x20;
    } else if (code > 0x45F) {
      return false;
    }
    key += static_cast<char>(0xC0 | (code >> 6));
    key += static_cast<char>(0x80 | (code & 0x3F));
    ++i;
  }
  return true;
}

}  // namespace

std::string IcuCaseFold(std::string_view text) {
  return UnicodeFold(text);
}

void CaseFoldKeyInto(std::string_view text, std::string& key) {
  key.resize(text.size());
  bool ascii = true;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    if (LowerAsciiWord(text.data() + i, key.data() + i)) ascii = false;
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    key[i] = AsciiLower(c);
  }
  if (ascii) return;
  if (FoldCommonUtf8(text, key)) return;
  if (IsValidUtf8(text) && text.size() < 0x40000000) {
    key = UnicodeFold(text);
    return;
  }
  key.resize(text.size());
  for (std::size_t j = 0; j < text.size(); ++j) key[j] = AsciiLower(text[j]);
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

// A slot: 24 hash bits above a 40-bit key location + 1. A location is a chunk number (20 bits)
// and an offset in the chunk (20 bits); a key too long for a chunk gets a chunk of its own.
constexpr int kLocationBits = 40;
constexpr std::uint64_t kLocationMask = (std::uint64_t{1} << kLocationBits) - 1;
constexpr int kChunkOffsetBits = 20;
constexpr std::size_t kChunkSize = std::size_t{1} << kChunkOffsetBits;
constexpr std::size_t kMaxChunks = std::size_t{1} << (kLocationBits - kChunkOffsetBits);

std::uint64_t SlotOf(std::uint64_t hash, std::uint64_t location) {
  return (hash & ~kLocationMask) | (location + 1);
}

struct KeyHead {
  std::uint32_t number;
  std::uint32_t length;
};

}  // namespace

std::uint64_t StringPool::StoreKey(std::uint32_t number) {
  const std::size_t record = sizeof(KeyHead) + scratch_.size();
  if (key_chunks_.empty() || chunk_used_ + record > kChunkSize) {
    if (key_chunks_.size() + 1 >= kMaxChunks) throw Error("The string pool is full");
    key_chunks_.push_back(std::make_unique_for_overwrite<char[]>(std::max(record, kChunkSize)));
    chunk_used_ = 0;
  }
  const std::uint64_t location =
      (static_cast<std::uint64_t>(key_chunks_.size() - 1) << kChunkOffsetBits) | chunk_used_;
  char* place = key_chunks_.back().get() + chunk_used_;
  const KeyHead head{number, static_cast<std::uint32_t>(scratch_.size())};
  std::memcpy(place, &head, sizeof head);
  if (!scratch_.empty()) std::memcpy(place + sizeof head, scratch_.data(), scratch_.size());
  // A key of its own chunk fills it.
  chunk_used_ = record > kChunkSize ? kChunkSize : chunk_used_ + record;
  return location;
}

const char* StringPool::KeyAt(std::uint64_t location) const {
  return key_chunks_[location >> kChunkOffsetBits].get() + (location & (kChunkSize - 1));
}

void StringPool::Grow() {
  std::vector<std::uint64_t> slots(slots_.empty() ? 1024 : slots_.size() * 2, 0);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t number = 0; number < key_hashes_.size(); ++number) {
    std::size_t slot = key_hashes_[number] & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = SlotOf(key_hashes_[number], key_locations_[number]);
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
    if ((entry & ~kLocationMask) == (hash & ~kLocationMask)) {
      const char* key = KeyAt((entry & kLocationMask) - 1);
      KeyHead head;
      std::memcpy(&head, key, sizeof head);
      if (head.length == scratch_.size() &&
          std::memcmp(key + sizeof head, scratch_.data(), head.length) == 0)
        return head.number;
    }
    slot = (slot + 1) & mask;
  }
  if (texts_.size() >= 0xFFFFFFFEu || scratch_.size() > 0xFFFFFFFFu)
    throw Error("The string pool is full");
  const auto number = static_cast<std::uint32_t>(texts_.size());
  const std::uint64_t location = StoreKey(number);
  slots_[slot] = SlotOf(hash, location);
  key_hashes_.push_back(hash);
  key_locations_.push_back(location);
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
