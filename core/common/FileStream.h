#pragma once
// A binary file with 64-bit positions. Every failure raises Error with the message the user sees.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quorrin {

class FileStream {
 public:
  enum class Mode {
    Read,       // existing file, read only
    ReadWrite,  // existing file, read and write in place
    Create,     // new or truncated file, write (and read)
  };

  FileStream() = default;
  FileStream(const std::string& path, Mode mode);
  ~FileStream();
  FileStream(FileStream&& other) noexcept;
  FileStream& operator=(FileStream&& other) noexcept;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }
  void Close();

  // Reads up to count bytes; returns how many were read (fewer only at the end of the file).
  std::size_t ReadSome(void* buffer, std::size_t count);
  // Reads exactly count bytes or raises "Stream read error".
  void ReadExact(void* buffer, std::size_t count);
  // Writes all bytes or raises "Stream write error".
  void Write(const void* buffer, std::size_t count);
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }

  void Seek(std::int64_t position);
  std::int64_t Position() const;
  std::int64_t Size() const;
  void Flush();

 private:
  void RequireOpen() const;

  std::FILE* file_ = nullptr;
  std::string path_;
};

// Copies count bytes from one stream's position to the other's through a fixed buffer.
void CopyBytes(FileStream& from, FileStream& to, std::int64_t count);

}  // namespace quorrin
