#include "handlers/ScriptScan.h"

#include <cstring>
#include <limits>

#include "common/Errors.h"
#include "common/FileStream.h"

namespace quorrin {

std::string ReadWholeScript(const std::string& path) {
  FileStream file(path, FileStream::Mode::Read);
  const std::int64_t size = file.Size();
  if (size < 0 || static_cast<std::uint64_t>(size) >= std::numeric_limits<std::size_t>::max() / 2)
    throw Error(StreamReadError(path));
  std::string bytes(static_cast<std::size_t>(size), '\0');
  file.ReadExact(bytes.data(), bytes.size());
  return bytes;
}

std::string_view ScannedPart(std::string_view data) {
  return data.substr(0, data.find('\0'));
}

std::size_t FindScriptLineEnd(std::string_view scanned, std::size_t from) {
  const char* base = scanned.data();
  std::size_t pos = from;
  while (pos + 1 < scanned.size()) {
    const void* cr = std::memchr(base + pos, '\r', scanned.size() - 1 - pos);
    if (!cr) return kNoLineEnd;
    pos = static_cast<std::size_t>(static_cast<const char*>(cr) - base);
    if (base[pos + 1] == '\n') return pos;
    ++pos;
  }
  return kNoLineEnd;
}

}  // namespace quorrin
