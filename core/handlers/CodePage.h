#pragma once
// The code page of a game's texts: exact conversion of its bytes to UTF-8 and back. Nothing is
// ever replaced, approximated or dropped: a text that does not convert both ways unchanged is
// an error.
#include <memory>
#include <string>
#include <string_view>

namespace quorrin {

class CodePage {
 public:
  // Any converter name ICU knows ("windows-1252", "shift_jis", "UTF-8", ...). Raises
  // "Unknown encoding: NAME".
  explicit CodePage(const std::string& name);
  ~CodePage();
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;

  // The name as given, for messages, and ICU's canonical name, for comparing.
  const std::string& Name() const { return name_; }
  const std::string& CanonicalName() const { return canonical_; }

  // Game bytes to UTF-8. Raises "Text not valid in NAME: WHAT" when the bytes are no text of
  // the code page or do not come back unchanged.
  std::string ToUtf8(std::string_view bytes, const std::string& what) const;
  // UTF-8 to game bytes. Raises "Character U+XXXX 'c' cannot be written in NAME: WHAT" for
  // the first character the code page cannot hold exactly, "Text is not UTF-8: WHAT" for a
  // text that is no UTF-8 at all.
  std::string FromUtf8(std::string_view utf8, const std::string& what) const;

  // Game bytes as UTF-16 for showing them, never for writing them back: a byte sequence
  // without a mapping becomes U+FFFD (or the code page's own substitute, such as SUB in
  // Shift_JIS) instead of an error. Raises "Text not readable in NAME"
  // only when ICU cannot convert at all (a text past its 32-bit lengths).
  std::u16string ToUtf16Shown(std::string_view bytes) const;

 private:
  struct Converter;
  std::string name_;
  std::string canonical_;
  std::unique_ptr<Converter> converter_;
};

// The canonical name of an encoding, or empty when ICU does not know it.
std::string CanonicalEncodingName(const std::string& name);

}  // namespace quorrin
