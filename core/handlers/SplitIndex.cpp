#include "handlers/SplitIndex.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "common/CharText.h"
#include "common/Errors.h"
#include "handlers/TextSplitList.h"

namespace quorrin {

namespace {

// String numbers are 32-bit; the pool's own size is checked against the index as a whole.
constexpr std::size_t kStringNumberLimit = 0xFFFFFFFFu;

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A block count: decimal digits, blanks around them allowed.
std::optional<std::size_t> ParseBlockCount(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    if (value > (SIZE_MAX - 9) / 10) return SIZE_MAX;  // far beyond any index file
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

// A string number as "%X" reads it: blanks first, an optional "0x", hexadecimal digits of
// either case, anything after them ignored. Values too big for 64 bits saturate.
std::optional<std::uint64_t> ParseStringNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      HexDigitValue(text[i + 2]) >= 0)
    i += 2;
  if (i >= text.size() || HexDigitValue(text[i]) < 0) return std::nullopt;
  std::uint64_t value = 0;
  for (; i < text.size() && HexDigitValue(text[i]) >= 0; ++i) {
    if (value > (UINT64_MAX >> 4)) return UINT64_MAX;
    value = (value << 4) | static_cast<std::uint64_t>(HexDigitValue(text[i]));
  }
  return value;
}

// An index that ends inside a section: the list error, naming the file.
[[noreturn]] void EndsEarly(const std::string& index_path, std::size_t line) {
  throw Error(ListIndexOutOfBounds(static_cast<std::int64_t>(line)) + ": " + index_path +
              " ends early");
}

const std::string& IndexLine(const StringList& index, const std::string& index_path,
                             std::size_t line) {
  if (line >= index.size()) EndsEarly(index_path, line);
  return index[line];
}

std::string Where(const std::string& index_path, std::size_t line) {
  return index_path + ", line " + std::to_string(line + 1);
}

}  // namespace

std::string StringNumberText(std::uint32_t number) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[number & 0xF];
    number >>= 4;
  }
  return text;
}

SplitIndexSection ReadSplitIndexSection(const StringList& index, const std::string& index_path,
                                        std::size_t& line, std::size_t pool_size) {
  SplitIndexSection section;
  section.dump_path = IndexLine(index, index_path, line);
  const std::size_t count_line = line + 1;
  const std::string& count_text = IndexLine(index, index_path, count_line);
  const auto count = ParseBlockCount(count_text);
  if (!count)
    throw Error("'" + count_text + "' is not a valid block count (" +
                Where(index_path, count_line) + ")");
  const std::size_t first = count_line + 1;
  // Checked before anything is allocated for the count: a file that ends early says so.
  if (*count > index.size() - first) EndsEarly(index_path, index.size());
  section.numbers.reserve(*count);
  for (std::size_t i = first; i < first + *count; ++i) {
    const auto number = ParseStringNumber(index[i]);
    if (!number)
      throw Error("No string number in '" + index[i] + "' (" + Where(index_path, i) + ")");
    if (*number >= pool_size)
      throw Error("String number " + index[i] + " is beyond the string pool of " +
                  std::to_string(pool_size) + " texts (" + Where(index_path, i) + ")");
    section.numbers.push_back(static_cast<std::uint32_t>(*number));
  }
  line = first + *count;
  return section;
}

std::vector<SplitIndexSection> ReadSplitIndex(const StringList& index,
                                              const std::string& index_path, std::size_t dumps,
                                              std::size_t pool_lines,
                                              const std::string& pool_path) {
  std::vector<SplitIndexSection> sections;
  std::size_t needed = 0;
  std::size_t line = 0;
  while (sections.size() < dumps || line < index.size()) {
    SplitIndexSection section = ReadSplitIndexSection(index, index_path, line, kStringNumberLimit);
    for (std::uint32_t number : section.numbers)
      needed = std::max(needed, static_cast<std::size_t>(number) + 1);
    // A blank line of a text split file once got a section of its own, without blocks.
    if (IsBlankListLine(section.dump_path) && section.numbers.empty()) continue;
    sections.push_back(std::move(section));
  }
  if (pool_lines != needed)
    throw Error("String pool has " + std::to_string(pool_lines) + " lines where its index needs " +
                std::to_string(needed) + ": " + pool_path);
  return sections;
}

}  // namespace quorrin
