/*
 * Cuts a script at its first NUL and finds the CR LF that ends each line.
 */
#include "handlers/ScriptScan.h"

#include <cstring>

namespace quorrin {

std::string_view ScannedPart(std::string_view data) {
  return data.substr(0, data.find('\0'));
}

std::size_t FindScriptLineEnd(std::string_view scanned, std::size_t from) {
  const char* base = scanned.data();
  std::size_t pos = from;
  // The loop stops one byte short of the end, so base[pos + 1] stays inside; a final lone CR ends
  // no line.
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
