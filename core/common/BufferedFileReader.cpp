#include "common/BufferedFileReader.h"

#include <algorithm>

#include "common/Errors.h"

namespace quorrin {

BufferedFileReader::BufferedFileReader(FileStream& file, std::size_t buffer_size)
    : file_(file),
      buffer_(std::make_unique_for_overwrite<char[]>(buffer_size)),
      buffer_size_(buffer_size) {}

std::string_view BufferedFileReader::WindowAt(std::int64_t offset) {
  if (offset < start_ || offset >= start_ + static_cast<std::int64_t>(length_)) {
    // Other readers of the stream may have moved it, so every fill seeks.
    file_.Seek(offset);
    start_ = offset;
    length_ = file_.ReadSome(buffer_.get(), buffer_size_);
    if (length_ == 0) throw Error(StreamReadError(file_.Path()));
  }
  const std::size_t at = static_cast<std::size_t>(offset - start_);
  return std::string_view(buffer_.get() + at, length_ - at);
}

void BufferedFileReader::ReadAt(std::int64_t offset, void* out, std::size_t count) {
  char* to = static_cast<char*>(out);
  while (count > 0) {
    const std::string_view window = WindowAt(offset);
    const std::size_t piece = std::min(count, window.size());
    std::copy_n(window.data(), piece, to);
    to += piece;
    count -= piece;
    offset += static_cast<std::int64_t>(piece);
  }
}

void BufferedFileReader::CopyTo(std::int64_t offset, std::int64_t count, FileStream& output) {
  // A large run of bytes the buffer does not hold is copied by the system, sparing the
  // buffer's pass through this process.
  const bool buffered = offset >= start_ && offset < start_ + static_cast<std::int64_t>(length_);
  if (count >= kSystemCopyFrom && !buffered && output.CopyInSystem(file_, offset, count)) return;
  while (count > 0) {
    const std::string_view window = WindowAt(offset);
    const std::size_t piece =
        static_cast<std::size_t>(std::min<std::int64_t>(count, std::ssize(window)));
    output.Write(window.data(), piece);
    offset += static_cast<std::int64_t>(piece);
    count -= static_cast<std::int64_t>(piece);
  }
}

}  // namespace quorrin
