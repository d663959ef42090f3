/*
 * Keeps each text once, treating texts that differ only in letter case as equal, and hands out its
 * string number, which is its index in Texts(). Every add first folds the text into scratch_ and
 * hashes that key, then AddKey probes an open-addressing table of packed slots; a miss stores the
 * key in a chunk, fills the free slot and appends the unfolded text. AddMany runs the same steps
 * over a list, fetching slots and keys a few texts early. The escape functions turn a pool text
 * into one file line and back.
 */
#include "handlers/StringPool.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "common/Errors.h"
#include "handlers/CaseFold.h"

namespace quorrin {

namespace {

// The length seeds the hash. Whole 8-byte words are read with memcpy in native byte order, then
// the 0 to 7 bytes left one at a time. The closing shifts and multiply mix the high and low
// halves, because the low bits pick the slot and the top 24 bits become the slot's tag.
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

// A slot: 24 hash bits above a 40-bit key location + 1. A location is a chunk number (20 bits)
// and an offset in the chunk (20 bits); a key too long for a chunk gets a chunk of its own.
constexpr int kLocationBits = 40;
// ~kLocationMask keeps the top 24 bits, the part of the hash a slot stores as its tag.
constexpr std::uint64_t kLocationMask = (std::uint64_t{1} << kLocationBits) - 1;
constexpr int kChunkOffsetBits = 20;
constexpr std::size_t kChunkSize = std::size_t{1} << kChunkOffsetBits;
constexpr std::size_t kMaxChunks = std::size_t{1} << (kLocationBits - kChunkOffsetBits);

// The + 1 keeps a key at chunk 0, offset 0 from making a slot read as free. For example, hash
// 0xABCDEF0123456789 with location 0 gives 0xABCDEF0000000001.
std::uint64_t SlotOf(std::uint64_t hash, std::uint64_t location) {
  return (hash & ~kLocationMask) | (location + 1);
}

// Copied in and out with memcpy, since a record can start at any byte offset in its chunk.
struct KeyHead {
  std::uint32_t number;
  std::uint32_t length;
};

}  // namespace

// A record is the 8-byte head plus the folded key. It opens a new chunk when none exists or the
// record would pass the chunk's end. For example, at chunk_used_ 1048570 a 10-byte key needs 18
// bytes, so it starts a fresh chunk at offset 0. The offset written is therefore always below
// kChunkSize and fits its 20 bits.
std::uint64_t StringPool::StoreKey(std::uint32_t number) {
  const std::size_t record = sizeof(KeyHead) + scratch_.size();
  if (key_chunks_.empty() || chunk_used_ + record > kChunkSize) {
    if (key_chunks_.size() + 1 >= kMaxChunks) throw Error("The string pool is full");
    // The bytes are left uninitialised, which is fine because only bytes that were written are
    // ever read back. A key longer than a chunk gets a chunk of exactly its record size.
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

// The size starts at 1024 and doubles, so it stays a power of two and & mask can replace a modulo.
// Entries are rebuilt from the stored hashes and locations, so no key is re-read or re-hashed.
// Since all keys are distinct, each one simply takes the first free slot on its probe path.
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

// The key must be in scratch_ before AddKey runs, because AddKey compares against it and stores
// it.
std::uint32_t StringPool::Add(std::string text) {
  CaseFoldKeyInto(text, scratch_);
  const std::uint64_t hash = HashKey(scratch_);
  return AddKey(text, hash);
}

void StringPool::AddAll(std::vector<std::string> texts, std::vector<std::uint32_t>& numbers) {
  AddMany(texts, numbers);
}

void StringPool::AddViews(const std::vector<std::string_view>& texts,
                          std::vector<std::uint32_t>& numbers) {
  AddMany(texts, numbers);
}

template <typename TextList>
void StringPool::AddMany(const TextList& texts, std::vector<std::uint32_t>& numbers) {
  constexpr std::size_t kAhead = 8;     // texts whose slot is being fetched
  constexpr std::size_t kKeyAhead = 4;  // texts whose key is being fetched
  std::array<std::string, kAhead> keys;
  std::array<std::uint64_t, kAhead> hashes{};
  auto prepare = [&](std::size_t i) {
    std::string& key = keys[i % kAhead];
    CaseFoldKeyInto(texts[i], key);
    hashes[i % kAhead] = HashKey(key);
    // This is only a hint. If a later Grow changes the table size, AddKey still works out the slot
    // again from the stored hash.
    if (!slots_.empty()) __builtin_prefetch(&slots_[hashes[i % kAhead] & (slots_.size() - 1)]);
  };
  const std::size_t count = texts.size();
  for (std::size_t i = 0; i < std::min(count, kAhead); ++i) prepare(i);
  // No reserve of exactly what this batch adds: called batch after batch, that would copy the
  // whole list every time instead of letting it grow by doubling.
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kKeyAhead < count && !slots_.empty()) {
      // The slot of a text a little ahead has arrived by now: fetch the key it points at.
      const std::uint64_t hash = hashes[(i + kKeyAhead) % kAhead];
      const std::uint64_t entry = slots_[hash & (slots_.size() - 1)];
      if (entry != 0 && (entry & ~kLocationMask) == (hash & ~kLocationMask))
        __builtin_prefetch(KeyAt((entry & kLocationMask) - 1));
    }
    // The swap moves the prepared key into scratch_ without copying it. Ring entry i % kAhead is
    // then free for prepare(i + kAhead).
    std::swap(scratch_, keys[i % kAhead]);
    numbers.push_back(AddKey(texts[i], hashes[i % kAhead]));
    if (i + kAhead < count) prepare(i + kAhead);
  }
}

// The table grows before the probe so that it stays at most half full, which means the probe loop
// always reaches a free slot. For example, with 1024 slots the 512th text still fits, and adding
// the 513th grows the table to 2048. A tag match is then confirmed by comparing length and bytes.
std::uint32_t StringPool::AddKey(std::string_view text, std::uint64_t hash) {
  if ((texts_.size() + 1) * 2 > slots_.size()) Grow();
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
  // The limit keeps string numbers within uint32, and the key length within KeyHead's 32-bit
  // field.
  if (texts_.size() >= 0xFFFFFFFEu || scratch_.size() > 0xFFFFFFFFu)
    throw Error("The string pool is full");
  const auto number = static_cast<std::uint32_t>(texts_.size());
  const std::uint64_t location = StoreKey(number);
  // The slot is still the free one the probe found, because StoreKey never touches slots_.
  slots_[slot] = SlotOf(hash, location);
  key_hashes_.push_back(hash);
  key_locations_.push_back(location);
  texts_.emplace_back(text);
  return number;
}

std::string EscapePoolText(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  AppendEscapedPoolText(text, line);
  return line;
}

void AppendEscapedPoolText(std::string_view text, std::string& out) {
  // Runs without a character to escape go in whole.
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r' && c != '\\') continue;
    out.append(text, from, i - from);
    out += '\\';
    out += c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
    from = i + 1;
  }
  out.append(text, from, text.size() - from);
}

// Only a backslash followed by n, r or a backslash is decoded; any other backslash stays. For
// example, "a\q\" comes back unchanged.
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
