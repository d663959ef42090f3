#include "common/FileStream.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>
#include <vector>

#include <fcntl.h>
#ifdef __linux__
#include <stdio_ext.h>
#endif
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "common/Errors.h"
#include "common/FaultPlan.h"
#include "common/NativePath.h"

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

struct ExistingFile {
  PathKind kind = PathKind::None;
  int fd = -1;  // open only for a regular file
  std::int64_t size = 0;
  std::error_code reason;  // why a path is None, or what it names when it is not a file
};

void CloseQuietly(int fd) {
#ifdef _WIN32
  ::_close(fd);
#else
  ::close(fd);
#endif
}

// Opens an existing path once and tells what it names; only a regular file stays open.
ExistingFile OpenExisting(const std::string& path, bool write) {
  ExistingFile result;
#ifdef _WIN32
  // What the name is comes from its attributes; only a file on a disk is opened, so that a
  // device name (CON, NUL) is never read from or written to.
  const std::wstring wide = WidePath(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    result.reason = LastSystemError();
    return result;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    result.kind = PathKind::Directory;
    result.reason = std::make_error_code(std::errc::is_a_directory);
    return result;
  }
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
    result.kind = PathKind::Other;
    result.reason = FileReason::NotRegularFile;
    return result;
  }
  HANDLE handle = ::CreateFileW(wide.c_str(), write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) ThrowFailure(FileFailure::Open, path, LastSystemError());
  const bool on_disk = ::GetFileType(handle) == FILE_TYPE_DISK;
  LARGE_INTEGER size;
  if (!on_disk || !::GetFileSizeEx(handle, &size)) {
    const std::error_code reason = LastSystemError();
    ::CloseHandle(handle);
    if (on_disk) ThrowFailure(FileFailure::Open, path, reason);
    result.kind = PathKind::Other;
    result.reason = FileReason::NotRegularFile;
    return result;
  }
  ClearCError();
  result.fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                (write ? _O_RDWR : _O_RDONLY) | _O_BINARY);
  if (result.fd < 0) {
    const std::error_code reason = LastCError();
    ::CloseHandle(handle);
    ThrowFailure(FileFailure::Open, path, reason);
  }
  result.kind = PathKind::RegularFile;
  result.size = static_cast<std::int64_t>(size.QuadPart);
  return result;
#else
  // Anything but a regular file is told apart without opening it: opening a FIFO would wait
  // for a writer (or release one), and opening a device can have effects of its own.
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    result.reason = LastCError();
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.kind = S_ISDIR(info.st_mode) ? PathKind::Directory : PathKind::Other;
    result.reason = S_ISDIR(info.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                          : make_error_code(FileReason::NotRegularFile);
    return result;
  }
  // Only a path that exists and still cannot be opened is an error. Non-blocking and checked
  // again once open, in case something else took the name in between.
  const int fd =
      ::open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) ThrowFailure(FileFailure::Open, path, LastCError());
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const std::error_code reason =
        S_ISREG(info.st_mode) ? LastCError() : make_error_code(FileReason::NotRegularFile);
    ::close(fd);
    ThrowFailure(FileFailure::Open, path, reason);
  }
#ifndef __linux__
  // Linux ignores O_NONBLOCK for regular files; elsewhere it is taken away again.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const std::error_code reason = LastCError();
    ::close(fd);
    ThrowFailure(FileFailure::Open, path, reason);
  }
#endif
  result.fd = fd;
  result.kind = PathKind::RegularFile;
  result.size = static_cast<std::int64_t>(info.st_size);
  return result;
#endif
}

// The stream over an open descriptor; the descriptor is closed on failure.
std::FILE* StreamOf(int fd, bool write, const std::string& path) {
  ClearCError();
#ifdef _WIN32
  std::FILE* file = ::_fdopen(fd, write ? "r+b" : "rb");
#else
  std::FILE* file = ::fdopen(fd, write ? "r+b" : "rb");
#endif
  if (!file) {
    const std::error_code reason = LastCError();
    CloseQuietly(fd);
    ThrowFailure(FileFailure::Open, path, reason);
  }
  return file;
}

// Reads exactly count bytes from the descriptor, or raises "Stream read error: PATH".
void ReadWhole(int fd, char* out, std::size_t count, const std::string& path) {
  if (const std::error_code fault = InjectedFault(FaultStep::Read))
    ThrowFailure(FileFailure::Read, path, fault);
  while (count > 0) {
    ClearCError();
#ifdef _WIN32
    const int got = ::_read(fd, out, static_cast<unsigned>(std::min<std::size_t>(count, 1 << 30)));
#else
    const ssize_t got = ::read(fd, out, count);
    if (got < 0 && errno == EINTR) continue;
#endif
    if (got < 0) ThrowFailure(FileFailure::Read, path, LastCError());
    if (got == 0) ThrowFailure(FileFailure::Read, path, FileReason::EndsEarly);
    out += got;
    count -= static_cast<std::size_t>(got);
  }
}

}  // namespace

FileStream::FileStream(const std::string& path, Mode mode) : path_(path) {
  const bool create = mode == Mode::Create || mode == Mode::Append;
  if (const std::error_code fault = InjectedFault(FaultStep::Open))
    ThrowFailure(create ? FileFailure::Create : FileFailure::Open, path, fault);
  if (create) {
    std::error_code reason;
    file_ = OpenFile(path, mode == Mode::Create ? "w+b" : "ab", &reason);
    if (!file_) ThrowFailure(FileFailure::Create, path, reason);
    return;
  }
  const bool write = mode == Mode::ReadWrite;
  const ExistingFile existing = OpenExisting(path, write);
  if (existing.kind != PathKind::RegularFile)
    ThrowFailure(FileFailure::Open, path, existing.reason);
  file_ = StreamOf(existing.fd, write, path);
}

OpenedPath FileStream::OpenIfRegularFile(const std::string& path, std::int64_t read_up_to) {
  if (const std::error_code fault = InjectedFault(FaultStep::Open))
    ThrowFailure(FileFailure::Open, path, fault);
  const ExistingFile existing = OpenExisting(path, false);
  OpenedPath opened;
  opened.kind = existing.kind;
  opened.size = existing.size;
  if (existing.fd < 0) return opened;
  if (existing.size > read_up_to) {
    opened.stream = FileStream(StreamOf(existing.fd, false, path), path);
    return opened;
  }
  // Small files are read whole straight from the descriptor: no stream to set up, and the
  // descriptor is closed before the caller looks at a byte.
  try {
    opened.bytes.resize(static_cast<std::size_t>(existing.size));
    ReadWhole(existing.fd, opened.bytes.data(), opened.bytes.size(), path);
  } catch (...) {
    CloseQuietly(existing.fd);
    throw;
  }
  CloseQuietly(existing.fd);
  opened.read_whole = true;
  return opened;
}

FileStream FileStream::CreateNew(const std::string& path) {
  std::FILE* file = CreateNewFile(path);
  return file ? FileStream(file, path) : FileStream();
}

FileStream::~FileStream() {
  if (file_) std::fclose(file_);
}

FileStream::FileStream(FileStream&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      path_(std::move(other.path_)),
      buffer_(std::move(other.buffer_)) {}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
  if (this != &other) {
    if (file_) std::fclose(file_);
    file_ = std::exchange(other.file_, nullptr);
    path_ = std::move(other.path_);
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

void FileStream::Close() {
  if (!file_) return;
  std::FILE* file = std::exchange(file_, nullptr);
  // A failed close can mean buffered data never reached the disk.
  const std::error_code fault = InjectedFault(FaultStep::Flush);
  ClearCError();
  if (std::fclose(file) != 0) ThrowFailure(FileFailure::Write, path_, LastCError());
  if (fault) ThrowFailure(FileFailure::Write, path_, fault);
}

void FileStream::SetBufferSize(std::size_t size) {
  RequireOpen();
  if (size == 0) {
    if (std::setvbuf(file_, nullptr, _IONBF, 0) == 0) buffer_.reset();
    return;
  }
  auto buffer = std::make_unique<char[]>(size);
  if (std::setvbuf(file_, buffer.get(), _IOFBF, size) != 0) return;  // keeps the one it has
  buffer_ = std::move(buffer);
}

void FileStream::RequireOpen() const {
  if (!file_)
    ThrowFailure(FileFailure::Open, path_, std::make_error_code(std::errc::bad_file_descriptor));
}

std::size_t FileStream::ReadSome(void* buffer, std::size_t count) {
  RequireOpen();
  if (count == 0) return 0;
  if (const std::error_code fault = InjectedFault(FaultStep::Read))
    ThrowFailure(FileFailure::Read, path_, fault);
  ClearCError();
  std::size_t got = std::fread(buffer, 1, count, file_);
  if (got < count && std::ferror(file_)) ThrowFailure(FileFailure::Read, path_, LastCError());
  return got;
}

void FileStream::ReadExact(void* buffer, std::size_t count) {
  if (ReadSome(buffer, count) != count)
    ThrowFailure(FileFailure::Read, path_, FileReason::EndsEarly);
}

void FileStream::Write(const void* buffer, std::size_t count) {
  RequireOpen();
  if (count == 0) return;
  if (const std::error_code fault = InjectedFault(FaultStep::Write))
    ThrowFailure(FileFailure::Write, path_, fault);
  ClearCError();
  if (std::fwrite(buffer, 1, count, file_) != count)
    ThrowFailure(FileFailure::Write, path_, LastCError());
}

void FileStream::Seek(std::int64_t position) {
  RequireOpen();
  if (position < 0)
    ThrowFailure(FileFailure::Read, path_, std::make_error_code(std::errc::invalid_argument));
  ClearCError();
  if (SeekFile(file_, position, SEEK_SET) != 0)
    ThrowFailure(FileFailure::Read, path_, LastCError());
}

std::int64_t FileStream::Position() const {
  RequireOpen();
  return TellFile(file_);
}

std::int64_t FileStream::Size() const {
  RequireOpen();
#ifdef __linux__
  // With nothing waiting in the stream's buffer the system knows the size; asking it spares
  // the seeks (and the reads of the last block that they cause).
  struct stat info;
  if (::__fpending(file_) == 0 && ::fstat(::fileno(file_), &info) == 0 && S_ISREG(info.st_mode))
    return static_cast<std::int64_t>(info.st_size);
#endif
  std::int64_t here = TellFile(file_);
  ClearCError();
  if (SeekFile(file_, 0, SEEK_END) != 0) ThrowFailure(FileFailure::Read, path_, LastCError());
  std::int64_t size = TellFile(file_);
  if (SeekFile(file_, here, SEEK_SET) != 0) ThrowFailure(FileFailure::Read, path_, LastCError());
  return size;
}

void FileStream::Flush() {
  RequireOpen();
  if (const std::error_code fault = InjectedFault(FaultStep::Flush))
    ThrowFailure(FileFailure::Write, path_, fault);
  ClearCError();
  if (std::fflush(file_) != 0) ThrowFailure(FileFailure::Write, path_, LastCError());
}

bool FileStream::CopyInSystem(FileStream& from, std::int64_t offset, std::int64_t count) {
#ifdef __linux__
  RequireOpen();
  from.RequireOpen();
  if (count <= 0) return true;
  Flush();
  // The system reads and writes at once: a fault planned for either fails the copy.
  if (const std::error_code fault = InjectedFault(FaultStep::Read))
    ThrowFailure(FileFailure::Read, from.path_, fault);
  if (const std::error_code fault = InjectedFault(FaultStep::Write))
    ThrowFailure(FileFailure::Write, path_, fault);
  const int out = ::fileno(file_);
  const int in = ::fileno(from.file_);
  off_t at = static_cast<off_t>(offset);
  bool copied_any = false;
  while (count > 0) {
    const ssize_t got = ::copy_file_range(
        in, &at, out, nullptr,
        static_cast<std::size_t>(std::min<std::int64_t>(count, std::int64_t{1} << 30)), 0);
    if (got < 0) {
      // Not possible between these files (other file systems, an old kernel): nothing was
      // copied, so the caller's buffered copy starts from the same place.
      if (!copied_any && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                          errno == EOPNOTSUPP || errno == EBADF || errno == EPERM))
        return false;
      if (errno == EINTR) continue;
      ThrowFailure(FileFailure::Write, path_, LastCError());
    }
    if (got == 0) ThrowFailure(FileFailure::Read, from.path_, FileReason::EndsEarly);
    copied_any = true;
    count -= got;
  }
  // The stream learns where the system left the file position.
  const off_t end = ::lseek(out, 0, SEEK_CUR);
  if (end < 0 || SeekFile(file_, end, SEEK_SET) != 0)
    ThrowFailure(FileFailure::Write, path_, LastCError());
  return true;
#else
  (void)from;
  (void)offset;
  (void)count;
  return false;
#endif
}

std::string ReadWholeFile(const std::string& path) {
  FileStream file(path, FileStream::Mode::Read);
  const std::int64_t size = file.Size();
  if (size < 0 || static_cast<std::uint64_t>(size) >= std::numeric_limits<std::size_t>::max() / 2)
    ThrowFailure(FileFailure::Read, path, std::make_error_code(std::errc::file_too_large));
  std::string bytes(static_cast<std::size_t>(size), '\0');
  bytes.resize(file.ReadSome(bytes.data(), bytes.size()));
  // The size is only a hint: a file may report none (as many in /proc do) or grow meanwhile.
  char piece[1 << 16];
  while (const std::size_t got = file.ReadSome(piece, sizeof piece)) bytes.append(piece, got);
  return bytes;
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
