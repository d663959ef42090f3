// PO catalogues: reading any bytes gives a catalogue or an Error, and a catalogue that reads
// is written (or refused with an Error, nothing written) and read again without a crash; one
// whose texts are plain reads again the same.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "catalogue/PoCatalogue.h"
#include "common/Errors.h"
#include "fuzz/FuzzSupport.h"

using namespace quorrin;

namespace {

// Texts the library writes as they are: no control byte but the line break.
bool PlainText(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\n') || byte == 0x7f;
  });
}

// References are written "file:line" and split at spaces when read; the library drops a
// leading "./" when it writes one, and a backslash at the end of the line joins the next.
bool PlainReference(const PoReference& reference) {
  const std::string& file = reference.file;
  return !file.empty() && PlainText(file) && file.find_first_of(" \n:,\\") == std::string::npos &&
         !file.starts_with("./");
}

// A catalogue of the shape our exports have: one context, one id and one translation per
// message, each context and id once (the library writes every domain into one), fuzzy only
// when translated (the library drops the flag of an untranslated message), plain texts and
// references, no comments, under a UTF-8 header.
bool PlainCatalogue(const PoCatalogue& catalogue) {
  // Other charsets change how the library reads escapes inside multibyte characters.
  if (!catalogue.header ||
      PoHeaderField(*catalogue.header, "Content-Type") != "text/plain; charset=UTF-8")
    return false;
  std::set<std::pair<std::string, std::string>> seen;
  return std::all_of(catalogue.messages.begin(), catalogue.messages.end(), [&](const auto& m) {
    return m.context && PlainText(*m.context) && !m.id.empty() && PlainText(m.id) &&
           PlainText(m.str) && !m.id_plural && m.extracted_comment.empty() && !m.obsolete &&
           (!m.fuzzy || !m.str.empty()) && seen.emplace(*m.context, m.id).second &&
           std::all_of(m.references.begin(), m.references.end(), PlainReference);
  });
}

void CheckSameMessages(const PoCatalogue& written, const PoCatalogue& read) {
  // A template's header is fuzzy, and stays so.
  FUZZ_CHECK(read.header_fuzzy == written.header_fuzzy, "header fuzzy flag changed");
  FUZZ_CHECK(read.messages.size() == written.messages.size(), "message count changed");
  for (std::size_t i = 0; i < written.messages.size(); ++i) {
    const PoMessage& a = written.messages[i];
    const PoMessage& b = read.messages[i];
    FUZZ_CHECK(a.context == b.context, "context changed");
    FUZZ_CHECK(a.id == b.id, "msgid changed");
    FUZZ_CHECK(a.str == b.str, "msgstr changed");
    FUZZ_CHECK(a.fuzzy == b.fuzzy, "fuzzy flag changed");
    FUZZ_CHECK(a.references == b.references, "references changed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz::PlaceInput(data, size, "in.po");
  if (!input) return 0;
  PoCatalogue catalogue;
  try {
    catalogue = ReadPoCatalogue(input->path);
  } catch (const Error&) {
    return 0;
  }
  const std::string copy = fuzz::Sandbox::Get() / "copy.po";
  try {
    WritePoCatalogue(copy, catalogue);
  } catch (const Error&) {
    // The library refuses to write texts that its charset cannot hold; so be it, said clearly.
    FUZZ_CHECK(!fuzz::Exists(copy), "a refused catalogue was written");
    return 0;
  }
  // What the library writes of any catalogue need not read back the same (it splits
  // references at spaces and passes control bytes through), but it must read again or fail
  // with an Error; a plain one must read back message for message.
  const bool plain = PlainCatalogue(catalogue);
  try {
    const PoCatalogue again = ReadPoCatalogue(copy);
    if (plain) CheckSameMessages(catalogue, again);
  } catch (const Error& error) {
    FUZZ_CHECK(!plain, std::string("a plain catalogue did not read again: ") + error.what());
  }
  return 0;
}
