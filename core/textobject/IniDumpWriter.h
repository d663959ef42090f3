#pragma once
// Writes an 8-bit INI dump block after block, as TTextObject does in write mode, but through a
// fixed buffer and one open file instead of opening and closing the dump for every block. The
// bytes are the same; the file is complete only after Finish (or once the writer is gone).
#include <cstdint>
#include <string>
#include <string_view>

#include "common/FileStream.h"

namespace quorrin {

class IniDumpWriter {
 public:
  explicit IniDumpWriter(std::string path);
  // Writes out what is still buffered; a failure then goes unreported, as Finish was not reached.
  ~IniDumpWriter();
  IniDumpWriter(const IniDumpWriter&) = delete;
  IniDumpWriter& operator=(const IniDumpWriter&) = delete;

  // The first block creates the file (or empties an existing one): "Cannot create file %s".
  // Write errors are raised here or by Finish: "Stream write error: PATH".
  void Write(std::string_view text);
  void Finish();
  // Blocks written so far; the next block's number.
  std::int32_t Count() const { return count_; }

 private:
  void Flush();

  static constexpr std::size_t kBufferSize = 1 << 16;
  std::string path_;
  FileStream file_;
  std::string buffer_;
  std::int32_t count_ = 0;
};

}  // namespace quorrin
