/*
 * Builds the key under which two paths of one file compare equal. On Windows the path goes to
 * UTF-16, every backslash becomes a slash, and the text is upper-cased with the invariant locale,
 * or with plain ASCII rules when that call fails. Elsewhere the key is the path unchanged.
 */
#include "common/PathKey.h"

#ifdef _WIN32
#include <windows.h>

#include "common/NativePath.h"
#endif

namespace quorrin {

#ifdef _WIN32

std::string PathKey(const std::string& path) {
  std::wstring wide = WideText(path);
  for (wchar_t& c : wide) {
    if (c == L'\\') c = L'/';
  }
  // An empty path gives an empty key and never reaches LCMapStringEx.
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  std::wstring upper(wide.size(), L'\0');
  // Upper-casing keeps every UTF-16 unit where it is, so the length stays.
  if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), size, upper.data(),
                      size, nullptr, nullptr, 0) != size) {
    // The fallback upper-cases only a to z, so "a.txt" and "A.TXT" still meet.
    upper = wide;
    for (wchar_t& c : upper) {
      if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
  }
  return Utf8Text(upper);
}

#else

std::string PathKey(const std::string& path) {
  return path;
}

#endif

}  // namespace quorrin
