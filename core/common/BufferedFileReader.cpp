#include "common/BufferedFileReader.h"

#include <algorithm>

#include "common/Errors.h"

namespace quorrin {

namespace {
constexpr std::int64_t kSmallestFill = 4096;
}

BufferedFileReader::BufferedFileReader(FileStream& file, std::size_t buffer_size)
    : file_(file),
      buffer_(std::make_unique_for_overwrite<char[]>(buffer_size)),
      buffer_size_(buffer_size) {}

std::string_view BufferedFileReader::WindowAt(std::int64_t offset, std::int64_t wanted) {
  const std::int64_t end = start_ + static_cast<std::int64_t>(length_);
  if (offset < start_ || offset >= end) {
    // Reading on from the window, or just past it, fills the whole buffer; a jump fills only
    // what is wanted (at least a page), and the reads after it show whether a run follows.
    const bool reads_on =
        start_ >= 0 && offset >= end && offset - end <= static_cast<std::int64_t>(buffer_size_ / 4);
    const auto whole = static_cast<std::int64_t>(buffer_size_);
    const std::int64_t fill =
        reads_on ? whole : std::clamp(wanted, std::min(kSmallestFill, whole), whole);
    // Other readers of the stream may have moved it, so every fill seeks.
    file_.Seek(offset);
    start_ = offset;
    length_ = file_.ReadSome(buffer_.get(), static_cast<std::size_t>(fill));
    bytes_read_ += static_cast<std::int64_t>(length_);
    if (length_ == 0) ThrowFailure(FileFailure::Read, file_.Path(), FileReason::EndsEarly);
  }
  const std::size_t at = static_cast<std::size_t>(offset - start_);
  return std::string_view(buffer_.get() + at, length_ - at);
}

void BufferedFileReader::Fill(std::int64_t offset, std::size_t count) {
  file_.Seek(offset);
  length_ = file_.ReadSome(buffer_.get(), std::min(count, buffer_size_));
  start_ = length_ > 0 ? offset : -1;
  bytes_read_ += static_cast<std::int64_t>(length_);
}

void BufferedFileReader::ReadAt(std::int64_t offset, void* out, std::size_t count) {
  char* to = static_cast<char*>(out);
  while (count > 0) {
    const std::string_view window = WindowAt(offset, static_cast<std::int64_t>(count));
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
    const std::string_view window = WindowAt(offset, count);
    const std::size_t piece =
        static_cast<std::size_t>(std::min<std::int64_t>(count, std::ssize(window)));
    output.Write(window.data(), piece);
    offset += static_cast<std::int64_t>(piece);
    count -= static_cast<std::int64_t>(piece);
  }
}

}  // namespace quorrin
