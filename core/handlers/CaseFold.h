#pragma once
// The key under which texts that differ only in letter case meet in the string pool.
#include <string>
#include <string_view>

namespace quorrin {

// Writes into key (whose storage is reused) the form two texts share when they differ only in
// letter case. ASCII letters always fold; a text that is valid UTF-8 is folded with Unicode
// case folding, so "Été" and "été" meet; any other byte compares exactly.
void CaseFoldKeyInto(std::string_view text, std::string& key);

}  // namespace quorrin
