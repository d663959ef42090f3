/*
 * Wraps ICU converters for one code page: strict conversion between game bytes and UTF-8, and a
 * lenient UTF-16 form for display. Each CodePage owns a Converter with two strict converters
 * opened in the constructor and a lenient one opened on first use by ToUtf16Shown. Strictness
 * comes from STOP callbacks with fallbacks off plus a round trip: ToUtf8 re-encodes its result
 * through FromUtf8, and FromUtf8 decodes its bytes again and, on a mismatch, converts each
 * character alone to name the first that fails. The stop record in the Converter is mutable state
 * reset before each from-Unicode call and shared by all calls on one CodePage.
 */
#include "handlers/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <climits>
#include <cstdio>
#include <vector>

#include "common/Errors.h"

namespace quorrin {

namespace {

// The first character a conversion from Unicode stopped at; U_SENTINEL while there is none.
struct StopRecord {
  // U_SENTINEL is negative and so no code point, which lets it mark that nothing was recorded.
  UChar32 code_point = U_SENTINEL;
};

// Stops the conversion, as ICU's own STOP callback does, and remembers the character.
void RecordAndStop(const void* context, UConverterFromUnicodeArgs*, const UChar*, int32_t,
                   UChar32 code_point, UConverterCallbackReason reason, UErrorCode*) {
  // Reasons past UCNV_IRREGULAR are reset, close and clone, not failures; for the others ICU
  // enters with the error already set, so returning without clearing it stops the conversion.
  if (reason > UCNV_IRREGULAR) return;
  auto* record = static_cast<StopRecord*>(const_cast<void*>(context));
  // Only the first character is kept, so a message names where conversion first failed.
  if (record->code_point == U_SENTINEL) record->code_point = code_point;
}

std::u16string Utf8ToUtf16(std::string_view utf8, bool& ok) {
  ok = false;
  // Keeps out.size() and the length passed to ICU within int32_t.
  if (utf8.size() > INT32_MAX / 2) return {};
  // UTF-8 never gives more UTF-16 units than bytes; the extra unit takes ICU's terminating NUL.
  std::u16string out(utf8.size() + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  int32_t substitutions = 0;
  // A substitution character of U_SENTINEL makes ill-formed input a failure rather than a
  // replacement.
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), U_SENTINEL, &substitutions, &status);
  if (U_FAILURE(status) || substitutions != 0) return {};
  out.resize(static_cast<std::size_t>(length));
  ok = true;
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text, bool& ok) {
  ok = false;
  if (text.size() > INT32_MAX / 4) return {};
  // A UTF-16 unit gives at most three UTF-8 bytes and a surrogate pair four, so size * 3 suffices;
  // the limit above keeps it within int32_t.
  std::string out(text.size() * 3 + 1, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  int32_t substitutions = 0;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                     static_cast<int32_t>(text.size()), U_SENTINEL, &substitutions, &status);
  if (U_FAILURE(status) || substitutions != 0) return {};
  out.resize(static_cast<std::size_t>(length));
  ok = true;
  return out;
}

// For example 0xE9 gives "U+00E9 'é'"; code points above FFFF print five or six digits.
std::string CodePointText(UChar32 code_point) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code_point));
  std::string text = number;
  const std::u16string one = [&] {
    std::u16string s;
    if (U_IS_BMP(code_point)) {
      s += static_cast<char16_t>(code_point);
    } else {
      // Outside the BMP the code point needs a surrogate pair to be re-encoded as UTF-8.
      s += static_cast<char16_t>(U16_LEAD(code_point));
      s += static_cast<char16_t>(U16_TRAIL(code_point));
    }
    return s;
  }();
  bool ok = false;
  const std::string shown = Utf16ToUtf8(one, ok);
  // Control characters and lone surrogates are named by number only.
  if (ok && code_point >= 0x20 && code_point != 0x7F) text += " '" + shown + "'";
  return text;
}

}  // namespace

// Owns the ICU converters and closes each that was opened.
struct CodePage::Converter {
  UConverter* to_unicode = nullptr;
  UConverter* from_unicode = nullptr;
  // ICU's default callbacks (U+FFFD for what has no mapping): opened on first use, as only the
  // pack browser's preview asks for it.
  UConverter* shown = nullptr;
  // mutable because the const FromUtf8 resets and reads it; RecordAndStop writes to it through its
  // context pointer.
  mutable StopRecord stop;
  ~Converter() {
    if (to_unicode) ucnv_close(to_unicode);
    if (from_unicode) ucnv_close(from_unicode);
    if (shown) ucnv_close(shown);
  }
};

std::string CanonicalEncodingName(const std::string& name) {
  // ICU opens its default converter for an empty name, which is no choice the user made.
  if (name.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(name.c_str(), &status);
  // Opening is the test of whether ICU knows the name; a warning status still passes.
  if (U_FAILURE(status) || converter == nullptr) return {};
  const char* canonical = ucnv_getName(converter, &status);
  std::string result = U_SUCCESS(status) && canonical ? canonical : name;
  ucnv_close(converter);
  return result;
}

// converter_ is a fully built member before any throw below, so a failing constructor still closes
// what ucnv_open opened.
CodePage::CodePage(const std::string& name) : name_(name), converter_(new Converter) {
  if (name.empty()) throw Error("Unknown encoding: (none given)");
  UErrorCode status = U_ZERO_ERROR;
  converter_->to_unicode = ucnv_open(name.c_str(), &status);
  if (U_FAILURE(status) || converter_->to_unicode == nullptr)
    throw Error("Unknown encoding: " + name);
  converter_->from_unicode = ucnv_open(name.c_str(), &status);
  if (U_FAILURE(status) || converter_->from_unicode == nullptr)
    throw Error("Unknown encoding: " + name);
  const char* canonical = ucnv_getName(converter_->to_unicode, &status);
  canonical_ = U_SUCCESS(status) && canonical ? canonical : name;
  // Stop at the first byte sequence or character without an exact mapping, both ways; no
  // substitution character, no fallback.
  ucnv_setToUCallBack(converter_->to_unicode, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                      &status);
  // Records the first unconvertible character in converter_->stop so FromUtf8 can name it.
  ucnv_setFromUCallBack(converter_->from_unicode, RecordAndStop, &converter_->stop, nullptr,
                        nullptr, &status);
  // Without fallbacks a one-way mapping counts as no mapping.
  ucnv_setFallback(converter_->to_unicode, false);
  ucnv_setFallback(converter_->from_unicode, false);
  // ICU calls do nothing when status already holds a failure, so this one check covers the open
  // and both callback settings.
  if (U_FAILURE(status)) throw Error("Unknown encoding: " + name);
}

CodePage::~CodePage() = default;

std::string CodePage::ToUtf8(std::string_view bytes, const std::string& what) const {
  const std::string invalid = "Text not valid in " + name_ + ": " + what;
  // Empty input converts to empty without calling ICU.
  if (bytes.empty()) return {};
  if (bytes.size() > INT32_MAX / 4) throw Error(invalid);
  // A byte gives at most one code point, that is at most two UTF-16 units.
  std::u16string wide(bytes.size() * 2 + 2, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length =
      ucnv_toUChars(converter_->to_unicode, wide.data(), static_cast<int32_t>(wide.size()),
                    bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  // With the STOP callback, any byte sequence without a mapping fails here.
  if (U_FAILURE(status) || length < 0) throw Error(invalid);
  wide.resize(static_cast<std::size_t>(length));
  bool ok = false;
  std::string utf8 = Utf16ToUtf8(wide, ok);
  if (!ok) throw Error(invalid);
  // A byte read through a one-way mapping would come back as another byte.
  std::string back;
  try {
    // A failure to re-encode is reported as invalid input, since the bytes, not the UTF-8, came
    // from the caller.
    back = FromUtf8(utf8, what);
  } catch (const Error&) {
    throw Error(invalid);
  }
  if (back != bytes) throw Error(invalid);
  return utf8;
}

std::string CodePage::FromUtf8(std::string_view utf8, const std::string& what) const {
  if (utf8.empty()) return {};
  bool ok = false;
  const std::u16string wide = Utf8ToUtf16(utf8, ok);
  // Ill-formed UTF-8 is refused before the code page converter sees it.
  if (!ok) throw Error("Text is not UTF-8: " + what);
  const auto cannot = [&](UChar32 code_point) {
    return Error("Character " + CodePointText(code_point) + " cannot be written in " + name_ +
                 ": " + what);
  };
  UConverter* converter = converter_->from_unicode;
  // The worst case for the converter's widest character, so the buffer cannot overflow; one more
  // byte takes a terminator.
  const int32_t capacity = UCNV_GET_MAX_BYTES_FOR_STRING(static_cast<int32_t>(wide.size()),
                                                         ucnv_getMaxCharSize(converter));
  std::string bytes(static_cast<std::size_t>(capacity) + 1, '\0');
  UErrorCode status = U_ZERO_ERROR;
  // Reset so a character recorded by an earlier call is not reported again.
  converter_->stop = StopRecord{};
  const int32_t length =
      ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()), wide.data(),
                      static_cast<int32_t>(wide.size()), &status);
  if (U_FAILURE(status)) {
    // A recorded character is named; any other failure gets the general message.
    if (converter_->stop.code_point != U_SENTINEL) throw cannot(converter_->stop.code_point);
    throw Error("Text cannot be written in " + name_ + ": " + what);
  }
  bytes.resize(static_cast<std::size_t>(length));
  // Only mappings that read back as the same character count: find the first that does not.
  std::u16string back(bytes.size() * 2 + 2, u'\0');
  status = U_ZERO_ERROR;
  const int32_t back_length =
      ucnv_toUChars(converter_->to_unicode, back.data(), static_cast<int32_t>(back.size()),
                    bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (U_SUCCESS(status) && back_length >= 0) back.resize(static_cast<std::size_t>(back_length));
  // A mismatch means some character went through a mapping that decodes to something else; each
  // character is then converted alone to find it.
  if (U_FAILURE(status) || back != wide) {
    std::size_t i = 0;
    while (i < wide.size()) {
      UChar32 code_point;
      const std::size_t start = i;
      // U16_NEXT moves i past one unit, or two for a surrogate pair, and gives the code point.
      U16_NEXT(wide.data(), i, wide.size(), code_point);
      const std::u16string_view one(wide.data() + start, i - start);
      std::string single(16, '\0');
      UErrorCode single_status = U_ZERO_ERROR;
      // ucnv_fromUChars resets the converter first, so each character is converted as if it stood
      // alone.
      converter_->stop = StopRecord{};
      const int32_t n =
          ucnv_fromUChars(converter, single.data(), static_cast<int32_t>(single.size()), one.data(),
                          static_cast<int32_t>(one.size()), &single_status);
      if (U_FAILURE(single_status)) throw cannot(code_point);
      std::u16string again(8, u'\0');
      single_status = U_ZERO_ERROR;
      const int32_t m =
          ucnv_toUChars(converter_->to_unicode, again.data(), static_cast<int32_t>(again.size()),
                        single.data(), n, &single_status);
      // A character that converts alone but does not decode back to its own units is the one to
      // name.
      if (U_FAILURE(single_status) ||
          std::u16string_view(again.data(), static_cast<std::size_t>(m)) != one)
        throw cannot(code_point);
    }
    // Every character round-trips alone but the whole text did not, so no single character can be
    // named.
    throw Error("Text cannot be written in " + name_ + " exactly: " + what);
  }
  return bytes;
}

std::u16string CodePage::ToUtf16Shown(std::string_view bytes) const {
  const std::string unreadable = "Text not readable in " + name_;
  // ICU lengths are int32_t, so a longer text cannot be passed at all.
  if (bytes.size() > INT32_MAX) throw Error(unreadable);
  UErrorCode status = U_ZERO_ERROR;
  // Opened once and kept although the method is const: converter_ is a pointer, so the Converter
  // it owns can change.
  if (converter_->shown == nullptr) {
    converter_->shown = ucnv_open(name_.c_str(), &status);
    if (U_FAILURE(status) || converter_->shown == nullptr) throw Error(unreadable);
  }
  UConverter* converter = converter_->shown;
  // A first pass measures, so that a big text takes no more than it needs.
  const auto size = static_cast<int32_t>(bytes.size());
  // Both passes start from a reset converter, so they read the text alike and needed holds for the
  // second.
  ucnv_resetToUnicode(converter);
  const int32_t needed = ucnv_toUChars(converter, nullptr, 0, bytes.data(), size, &status);
  // With no destination ICU reports U_BUFFER_OVERFLOW_ERROR along with the length needed, which is
  // expected; any other failure is not.
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) throw Error(unreadable);
  // One unit more than needed leaves room for the terminating NUL, so the second pass ends without
  // a not-terminated warning.
  std::u16string text(static_cast<std::size_t>(needed) + 1, u'\0');
  status = U_ZERO_ERROR;
  ucnv_resetToUnicode(converter);
  const int32_t length = ucnv_toUChars(converter, text.data(), static_cast<int32_t>(text.size()),
                                       bytes.data(), size, &status);
  if (U_FAILURE(status)) throw Error(unreadable);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace quorrin
