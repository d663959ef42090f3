#pragma once
// The string pool of a text split: every distinct text once, in the form met first, where
// texts that differ only in letter case count as the same.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorrin {

class StringPool {
 public:
  // The string number of text, adding it when no text of the pool equals it.
  std::uint32_t Add(std::string text);
  // Adds texts in order, as Add one by one would, appending their numbers to numbers. It looks
  // a few texts ahead so that the table slots and keys they need are fetched from memory early:
  // in a large pool every look-up would otherwise wait for memory twice.
  void AddAll(std::vector<std::string> texts, std::vector<std::uint32_t>& numbers);
  // The same for texts that stay where they are until it returns; only new texts are copied.
  void AddViews(const std::vector<std::string_view>& texts, std::vector<std::uint32_t>& numbers);
  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  void Grow();
  // Add for a text whose folded key is in scratch_, with that key's hash.
  std::uint32_t AddKey(std::string_view text, std::uint64_t hash);
  template <typename TextList>
  void AddMany(const TextList& texts, std::vector<std::uint32_t>& numbers);
  // Stores scratch_ as the key of number and returns its location (chunk and offset).
  std::uint64_t StoreKey(std::uint32_t number);
  const char* KeyAt(std::uint64_t location) const;

  std::vector<std::string> texts_;
  // Folded keys side by side in fixed chunks (never moved once written), each behind its
  // string number and length, and an open-addressing table over them whose slots hold upper
  // hash bits and the key's location + 1 (0 = free): one look-up per block touches one slot
  // and one key, and most mismatches are settled by the hash bits alone.
  std::vector<std::unique_ptr<char[]>> key_chunks_;
  std::size_t chunk_used_ = 0;
  std::vector<std::uint64_t> key_hashes_;  // by string number, for growing the table
  std::vector<std::uint64_t> key_locations_;
  std::vector<std::uint64_t> slots_;
  std::string scratch_;
};

// A pool file holds one text per line. Line breaks therefore travel escaped: LF as "\n", CR as
// "\r" and the backslash itself as "\\". A text without those characters is stored as it is.
// Reading turns "\n", "\r" and "\\" back and keeps a backslash before any other character, so
// a translator's stray backslash survives.
std::string EscapePoolText(std::string_view text);
// The same, appended to out: a pool of many texts is written without a string for each.
void AppendEscapedPoolText(std::string_view text, std::string& out);
std::string UnescapePoolText(std::string_view line);

}  // namespace quorrin
