#include "handlers/CaseFold.h"

#include <unicode/ucasemap.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "common/CharText.h"
#include "common/Errors.h"
#include "common/FileNameRule.h"

namespace quorrin {

namespace {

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
  return AsciiLowered(text);
}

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

// Folds, in place, a key of text whose ASCII letters are lowered already, when the text's
// characters other than ASCII lie in U+0080..U+00FF or U+0400..U+045F, where Unicode case
// folding maps one letter to one letter of the same block and of the same length (the micro
// sign and the sharp s, which fold to other forms, excepted). Starts at from, the first byte
// beyond ASCII. Returns false for any other text, which then goes to ICU; the two ways give
// the same key.
bool FoldCommonUtf8(std::string_view text, std::size_t from, std::string& key) {
  for (std::size_t i = from; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) continue;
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
    key[i] = static_cast<char>(0xC0 | (code >> 6));
    key[i + 1] = static_cast<char>(0x80 | (code & 0x3F));
    ++i;
  }
  return true;
}

}  // namespace

void CaseFoldKeyInto(std::string_view text, std::string& key) {
  key.resize(text.size());
  std::size_t first_beyond_ascii = text.size();
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    if (LowerAsciiWord(text.data() + i, key.data() + i) && first_beyond_ascii == text.size())
      first_beyond_ascii = i;
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80 && first_beyond_ascii == text.size())
      first_beyond_ascii = i;
    key[i] = AsciiLower(c);
  }
  if (first_beyond_ascii == text.size()) return;
  if (FoldCommonUtf8(text, first_beyond_ascii, key)) return;
  if (IsValidUtf8(text) && text.size() < 0x40000000) {
    key = UnicodeFold(text);
    return;
  }
  key.resize(text.size());
  for (std::size_t j = 0; j < text.size(); ++j) key[j] = AsciiLower(text[j]);
}

}  // namespace quorrin
