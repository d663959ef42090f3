#pragma once
// The string pool of a text split: every distinct text once, in the form met first, where
// texts that differ only in letter case count as the same.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "jobs/StringList.h"

namespace quorrin {

// The form two texts share when they differ only in letter case. ASCII letters always fold;
// a text that is valid UTF-8 is folded with Unicode case folding, so "Été" and "été" meet;
// any other byte compares exactly.
std::string CaseFoldKey(std::string_view text);

class StringPool {
 public:
  // The string number of text, adding it when no text of the pool equals it.
  std::uint32_t Add(const std::string& text);
  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  std::vector<std::string> texts_;
  std::unordered_map<std::string, std::uint32_t> numbers_;
};

// A pool file holds one text per line. Line breaks therefore travel escaped: LF as "\n", CR as
// "\r" and the backslash itself as "\\". A text without those characters is stored as it is.
// Reading turns "\n", "\r" and "\\" back and keeps a backslash before any other character, so
// a translator's stray backslash survives.
std::string EscapePoolText(std::string_view text);
std::string UnescapePoolText(std::string_view line);

// The lines of a pool file for the given texts, and the texts of a pool file's lines.
StringList PoolFileLines(const std::vector<std::string>& texts);

}  // namespace quorrin
