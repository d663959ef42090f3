#pragma once
// A binary file with 64-bit positions. Every failure raises Error with the message the user
// sees, naming the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace quorrin {

// What an existing path names, as far as reading it is concerned.
enum class PathKind { None, RegularFile, Directory, Other };

struct OpenedPath;

class FileStream {
 public:
  enum class Mode {
    Read,       // existing regular file, read only
    ReadWrite,  // existing regular file, read and write in place
    Create,     // new or truncated file, write (and read)
    Append,     // writes go to the end of the file, which is created when missing
  };

  FileStream() = default;
  // Read and ReadWrite refuse anything but a regular file with "Cannot open file %s": a FIFO
  // would wait for a writer forever, and a device or directory holds nothing to read.
  FileStream(const std::string& path, Mode mode);
  ~FileStream();
  FileStream(FileStream&& other) noexcept;
  FileStream& operator=(FileStream&& other) noexcept;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Opens path for reading only when it names a regular file; what it names and its size come
  // from the one open handle. A path that names nothing (missing, too long, a link loop) gives
  // PathKind::None; one that exists but cannot be opened raises "Cannot open file %s".
  // A regular file of at most read_up_to bytes is read whole into the result's bytes and
  // closed again ("Stream read error: PATH" when it ends before its size); a larger one is left
  // open as the result's stream.
  static OpenedPath OpenIfRegularFile(const std::string& path, std::int64_t read_up_to = -1);

  // A new file for writing, created only when nothing has that name yet. The result is not
  // open (IsOpen() false) when the name is taken or the file cannot be created: a caller that
  // must tell the two apart opens it with Mode::Create, which reports the failure.
  static FileStream CreateNew(const std::string& path);

  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }
  void Close();

  // Reads up to count bytes; returns how many were read (fewer only at the end of the file).
  std::size_t ReadSome(void* buffer, std::size_t count);
  // Reads exactly count bytes or raises "Stream read error: PATH".
  void ReadExact(void* buffer, std::size_t count);
  // Writes all bytes or raises "Stream write error: PATH".
  void Write(const void* buffer, std::size_t count);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }

  // Gives the stream a buffer of its own of size bytes, for many small writes in a row, or none
  // at all for size 0, for writes already gathered by the caller; only before the first read
  // or write.
  void SetBufferSize(std::size_t size);

  void Seek(std::int64_t position);
  std::int64_t Position() const;
  std::int64_t Size() const;
  void Flush();

  // Copies count bytes of from, starting at offset, to this stream's position inside the
  // system, without passing them through the process, where the system can. Returns false,
  // having copied nothing, where it cannot; the caller then copies through a buffer.
  // Raises "Stream read error: PATH" for a source that ends first and "Stream write error:
  // PATH" for a failed write.
  bool CopyInSystem(FileStream& from, std::int64_t offset, std::int64_t count);

 private:
  FileStream(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
  void RequireOpen() const;

  std::FILE* file_ = nullptr;
  std::string path_;
  std::unique_ptr<char[]> buffer_;  // outlives file_: fclose flushes from it
};

struct OpenedPath {
  PathKind kind = PathKind::None;
  FileStream stream;  // open for a regular file that was not read whole
  std::int64_t size = 0;
  bool read_whole = false;
  std::string bytes;  // the whole file, when read_whole
};

// The whole contents of a regular file, read to its end.
std::string ReadWholeFile(const std::string& path);

// Copies count bytes from one stream's position to the other's through a fixed buffer.
void CopyBytes(FileStream& from, FileStream& to, std::int64_t count);

}  // namespace quorrin
