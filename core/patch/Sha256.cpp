/*
 * Wraps a libgcrypt SHA-256 handle, kept in State so that the header needs no gcrypt types. Each
 * Sha256 first runs the one-time library setup, then takes bytes through Add and gives its digest
 * once through Finish. FileSha256 drives the same path over a file in 1 MiB reads, and DigestText
 * turns a digest into hex.
 */
#include "patch/Sha256.h"

#include <gcrypt.h>

#include <cstring>
#include <vector>

#include "common/Errors.h"
#include "common/FileStream.h"

namespace quorrin {

namespace {

// libgcrypt wants its version checked once before the first use; hashing needs no secure
// memory.
void InitialiseOnce() {
  // A function-local static runs the lambda once, even when several threads construct at the same
  // time; the INITIALIZATION_FINISHED_P test leaves alone a library the host program already set
  // up.
  static const bool initialised = [] {
    if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
      gcry_check_version(nullptr);
      gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
      gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    }
    return true;
  }();
  (void)initialised;
}

}  // namespace

struct Sha256::State {
  gcry_md_hd_t handle = nullptr;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  InitialiseOnce();
  if (gcry_md_open(&state_->handle, GCRY_MD_SHA256, 0) != 0)
    throw Error("SHA-256 is not available from libgcrypt");
}

Sha256::~Sha256() {
  if (state_->handle) gcry_md_close(state_->handle);
}

void Sha256::Add(const void* bytes, std::size_t count) {
  // A count of 0 never reaches libgcrypt.
  if (count > 0) gcry_md_write(state_->handle, bytes, count);
}

Sha256Digest Sha256::Finish() {
  Sha256Digest digest;
  std::memcpy(digest.data(), gcry_md_read(state_->handle, GCRY_MD_SHA256), digest.size());
  return digest;
}

std::string DigestText(const Sha256Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : digest) {
    // Two characters per byte, high nibble first: 0xA7 gives "a" then "7".
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 15]);
  }
  return text;
}

Sha256Digest FileSha256(const std::string& path) {
  FileStream file(path, FileStream::Mode::Read);
  file.SetBufferSize(0);
  std::vector<char> buffer(1 << 20);
  Sha256 sum;
  for (;;) {
    const std::size_t got = file.ReadSome(buffer.data(), buffer.size());
    // A read of 0 bytes ends the loop, so an empty file gives the digest of no input at all.
    if (got == 0) break;
    sum.Add(buffer.data(), got);
  }
  return sum.Finish();
}

}  // namespace quorrin
