/*
 * Matches pack entry names against case-insensitive wildcard patterns, and builds entry choosers
 * from patterns or from record positions. Both choosers keep their own copy of their input inside
 * the returned closure, so they stay usable after the caller's vectors are gone.
 */
#include "handlers/PackChoice.h"

#include <algorithm>
#include <memory>

#include "common/CharText.h"

namespace quorrin {

bool GlobMatches(std::string_view pattern, std::string_view name) {
  // Greedy with one back-track point, the last "*": linear for the patterns people type and
  // never exponential.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // On a mismatch after a "*", that star absorbs one more name byte and matching resumes just
      // after it. For "a*c" against "abxc", 'c' fails on 'b' and then on 'x', and finally matches
      // the last 'c'.
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

PackEntryChooser ChooseByGlobs(std::vector<std::string> patterns) {
  return [patterns = std::move(patterns)](std::int64_t, const std::string& name) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return GlobMatches(pattern, name); });
  };
}

PackEntryChooser ChooseRecords(const std::vector<std::int64_t>& records) {
  auto sorted = std::make_shared<std::vector<std::int64_t>>(records);
  std::sort(sorted->begin(), sorted->end());
  return [sorted](std::int64_t record, const std::string&) {
    return std::binary_search(sorted->begin(), sorted->end(), record);
  };
}

}  // namespace quorrin
