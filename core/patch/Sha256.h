#pragma once
// SHA-256 of file contents, the check a patch makes of every game file before and after.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quorrin {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void Add(const void* bytes, std::size_t count);
  // The digest of everything added; the object is spent afterwards.
  Sha256Digest Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Lower-case hex, as sha256sum prints it.
std::string DigestText(const Sha256Digest& digest);

// The digest of a whole regular file, read through a fixed buffer.
Sha256Digest FileSha256(const std::string& path);

}  // namespace quorrin
