#pragma once
// The checksums that close the entries of an undo journal: enough to tell a torn or stale tail
// from an entry that was written whole. Journals of version 1 used FNV-1a, one byte at a time;
// version 2 uses a hash that takes 32 bytes per step, so that keeping a gigabyte before it is
// overwritten costs little more than reading and writing it.
#include <cstddef>
#include <cstdint>

namespace quorrin {

class UndoChecksum {
 public:
  enum class Kind { Fnv1a, Stripes };

  explicit UndoChecksum(Kind kind);
  void Add(const void* bytes, std::size_t count);
  std::uint64_t Value() const;

 private:
  void AddStripe(const unsigned char* stripe);

  Kind kind_;
  std::uint64_t fnv_ = 14695981039346656037ull;
  std::uint64_t lanes_[4];
  unsigned char pending_[32];
  std::size_t pending_count_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace quorrin
