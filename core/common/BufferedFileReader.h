#pragma once
// Reads a file at any offset through one fixed buffer. Reads that follow each other, as the
// records of a directory or the data areas of a pack mostly do, cost one system read per
// buffer instead of one per request. A read that jumps elsewhere reads only what it asks for,
// so the areas of a pack that are not in file order cost what they hold, not a buffer each.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "common/FileStream.h"

namespace quorrin {

class BufferedFileReader {
 public:
  BufferedFileReader(FileStream& file, std::size_t buffer_size);

  // Exactly count bytes from offset; "Stream read error: PATH" when the file ends first.
  void ReadAt(std::int64_t offset, void* out, std::size_t count);
  // Writes count bytes of the file, starting at offset, to output.
  // Runs of kSystemCopyFrom bytes or more are copied by the system where it can.
  static constexpr std::int64_t kSystemCopyFrom = std::int64_t{1} << 16;
  void CopyTo(std::int64_t offset, std::int64_t count, FileStream& output);

  // Reads up to count bytes from offset (at most the buffer's size) into the buffer in one
  // system read, so that the reads and copies of the areas there that follow need none of
  // their own. A file that ends first is not an error here, but for the reads past its end.
  void Fill(std::int64_t offset, std::size_t count);

  std::size_t BufferSize() const { return buffer_size_; }

  // Bytes read from the file so far, through the buffer.
  std::int64_t BytesRead() const { return bytes_read_; }

 private:
  // The buffered bytes from offset on, refilled when offset lies outside them; never empty.
  // wanted, the bytes the caller still needs, sizes a refill after a jump.
  std::string_view WindowAt(std::int64_t offset, std::int64_t wanted);

  FileStream& file_;
  // Left unfilled until read into: pages a large copy never needs are never touched.
  std::unique_ptr<char[]> buffer_;
  std::size_t buffer_size_;
  std::int64_t start_ = -1;
  std::size_t length_ = 0;
  std::int64_t bytes_read_ = 0;
};

}  // namespace quorrin
