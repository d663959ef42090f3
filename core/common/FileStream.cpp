#include "common/FileStream.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "common/Errors.h"

namespace quorrin {

namespace {

int SeekFile(std::FILE* file, std::int64_t offset, int whence) {
#ifdef _WIN32
  return _fseeki64(file, offset, whence);
#else
  return fseeko(file, static_cast<off_t>(offset), whence);
#endif
}

std::int64_t TellFile(std::FILE* file) {
#ifdef _WIN32
  return _ftelli64(file);
#else
  return static_cast<std::int64_t>(ftello(file));
#endif
}

}  // namespace

FileStream::FileStream(const std::string& path, Mode mode) : path_(path) {
  // Game files, logs and dumps are regular files; opening a FIFO would wait for a writer
  // forever, and a device or directory holds nothing to read.
  if (mode != Mode::Create) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!error && status.type() != std::filesystem::file_type::regular)
      throw Error(CannotOpenFile(path));
  }
  const char* how = mode == Mode::Read ? "rb" : mode == Mode::ReadWrite ? "r+b" : "w+b";
  file_ = std::fopen(path.c_str(), how);
  if (!file_) throw Error(mode == Mode::Create ? CannotCreateFile(path) : CannotOpenFile(path));
}

FileStream::~FileStream() {
  if (file_) std::fclose(file_);
}

FileStream::FileStream(FileStream&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), path_(std::move(other.path_)) {}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
  if (this != &other) {
    if (file_) std::fclose(file_);
    file_ = std::exchange(other.file_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

void FileStream::Close() {
  if (!file_) return;
  std::FILE* file = std::exchange(file_, nullptr);
  // A failed close can mean buffered data never reached the disk.
  if (std::fclose(file) != 0) throw Error(kStreamWriteError);
}

void FileStream::RequireOpen() const {
  if (!file_) throw Error(CannotOpenFile(path_));
}

std::size_t FileStream::ReadSome(void* buffer, std::size_t count) {
  RequireOpen();
  if (count == 0) return 0;
  std::size_t got = std::fread(buffer, 1, count, file_);
  if (got < count && std::ferror(file_)) throw Error(kStreamReadError);
  return got;
}

void FileStream::ReadExact(void* buffer, std::size_t count) {
  if (ReadSome(buffer, count) != count) throw Error(kStreamReadError);
}

void FileStream::Write(const void* buffer, std::size_t count) {
  RequireOpen();
  if (count == 0) return;
  if (std::fwrite(buffer, 1, count, file_) != count) throw Error(kStreamWriteError);
}

void FileStream::Seek(std::int64_t position) {
  RequireOpen();
  if (position < 0 || SeekFile(file_, position, SEEK_SET) != 0) throw Error(kStreamReadError);
}

std::int64_t FileStream::Position() const {
  RequireOpen();
  return TellFile(file_);
}

std::int64_t FileStream::Size() const {
  RequireOpen();
  std::int64_t here = TellFile(file_);
  if (SeekFile(file_, 0, SEEK_END) != 0) throw Error(kStreamReadError);
  std::int64_t size = TellFile(file_);
  if (SeekFile(file_, here, SEEK_SET) != 0) throw Error(kStreamReadError);
  return size;
}

void FileStream::Flush() {
  RequireOpen();
  if (std::fflush(file_) != 0) throw Error(kStreamWriteError);
}

void CopyBytes(FileStream& from, FileStream& to, std::int64_t count) {
  constexpr std::size_t kPiece = 1 << 20;
  std::vector<char> buffer(static_cast<std::size_t>(std::min<std::int64_t>(count, kPiece)));
  while (count > 0) {
    std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(count, kPiece));
    from.ReadExact(buffer.data(), piece);
    to.Write(buffer.data(), piece);
    count -= static_cast<std::int64_t>(piece);
  }
}

}  // namespace quorrin
