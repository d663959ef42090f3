/*
 * Computes a 64-bit checksum of a byte stream that arrives in pieces, in the kind chosen at
 * construction. The byte kind folds each byte into fnv_ as it comes. The striped kind feeds four
 * lanes from 32-byte stripes and holds an unfinished stripe in pending_ between calls. It also
 * counts every byte in total_. Value mixes the lanes, the total and the pending tail without
 * changing any state. Because of this, the same bytes split into different Add calls give the same
 * value.
 */
#include "jobs/UndoChecksum.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quorrin {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

// Little-endian on every host, so that a journal reads back the same wherever it was written.
std::uint64_t Load64(const unsigned char* p) {
  std::uint64_t value;
  std::memcpy(&value, p, 8);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

std::uint32_t Load32(const unsigned char* p) {
  std::uint32_t value;
  std::memcpy(&value, p, 4);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
  return value;
}

std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
  return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

std::uint64_t Merge(std::uint64_t hash, std::uint64_t lane) {
  return (hash ^ Round(0, lane)) * kPrime1 + kPrime4;
}

}  // namespace

UndoChecksum::UndoChecksum(Kind kind)
    : kind_(kind), lanes_{kPrime1 + kPrime2, kPrime2, 0, 0ull - kPrime1} {}

void UndoChecksum::AddStripe(const unsigned char* stripe) {
  // Four lanes that do not wait on each other keep the multipliers busy.
  for (int i = 0; i < 4; ++i) lanes_[i] = Round(lanes_[i], Load64(stripe + 8 * i));
}

void UndoChecksum::Add(const void* bytes, std::size_t count) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  if (kind_ == Kind::Fnv1a) {
    std::uint64_t value = fnv_;
    for (std::size_t i = 0; i < count; ++i) value = (value ^ p[i]) * 1099511628211ull;
    fnv_ = value;
    return;
  }
  total_ += count;
  // A stripe left part-filled by the last call is topped up first, and the bytes wait if it is
  // still short. Example: 20 pending and 40 added: 12 bytes complete the stripe and 28 reach the
  // loop, which takes no stripe, so 28 stay pending.
  if (pending_count_ > 0) {
    const std::size_t take = std::min(count, sizeof pending_ - pending_count_);
    std::memcpy(pending_ + pending_count_, p, take);
    pending_count_ += take;
    p += take;
    count -= take;
    if (pending_count_ < sizeof pending_) return;
    AddStripe(pending_);
    pending_count_ = 0;
  }
  for (; count >= 32; p += 32, count -= 32) AddStripe(p);
  std::memcpy(pending_, p, count);
  pending_count_ = count;
}

// Reads the state only, so more Add calls may follow and change the value again.
std::uint64_t UndoChecksum::Value() const {
  if (kind_ == Kind::Fnv1a) return fnv_;
  std::uint64_t hash = std::rotl(lanes_[0], 1) + std::rotl(lanes_[1], 7) +
                       std::rotl(lanes_[2], 12) + std::rotl(lanes_[3], 18);
  for (std::uint64_t lane : lanes_) hash = Merge(hash, lane);
  hash += total_;
  const unsigned char* p = pending_;
  std::size_t left = pending_count_;
  // The tail is under 32 bytes and goes in 8, then 4, then 1 byte at a time. Example: 13 pending
  // bytes take one 8-byte step, one 4-byte step and one single-byte step.
  for (; left >= 8; p += 8, left -= 8)
    hash = std::rotl(hash ^ Round(0, Load64(p)), 27) * kPrime1 + kPrime4;
  if (left >= 4) {
    hash = std::rotl(hash ^ (std::uint64_t{Load32(p)} * kPrime1), 23) * kPrime2 + kPrime3;
    p += 4;
    left -= 4;
  }
  for (; left > 0; ++p, --left) hash = std::rotl(hash ^ (*p * kPrime5), 11) * kPrime1;
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return hash;
}

}  // namespace quorrin
