// The style-neutral string helpers of TTextObject.
#include <algorithm>

#include "textobject/TextSize.h"
#include "textobject/Textobject.h"

namespace quorrin {

// For "abcd" with AsciiZ and TextAlign 4: 4 + 1 = 5, rounded up to 8.
int TTextObject::GetStringLength(const std::string& s) const {
  return static_cast<int>(
      StoredTextSize(static_cast<std::int64_t>(s.size()), AsciiZ, TextAlign, false));
}

std::string TTextObject::ClearString(std::string s) {
  // Removes every space, not only those at the ends; tabs stay.
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

std::string TTextObject::EraseSpace(std::string s) const {
  if (!ClearBounds) return s;
  const auto first = s.find_first_not_of(" \t");
  // A text of only blanks and tabs becomes empty.
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

}  // namespace quorrin
