// PO catalogues: reading any bytes gives a catalogue or an Error, and a catalogue that reads
// is written (or refused with an Error) and read back with the same messages.
#include <cstdint>
#include <string>

#include "catalogue/PoCatalogue.h"
#include "common/Errors.h"
#include "fuzz/FuzzSupport.h"

using namespace quorrin;

namespace {

std::string Describe(const PoMessage& m) {
  std::string text = m.context ? "ctxt[" + *m.context + "]" : "no ctxt";
  text += " id[" + m.id + "] str[" + m.str + "]";
  if (m.id_plural) text += " plural[" + *m.id_plural + "]";
  for (const std::string& form : m.str_plural) text += " form[" + form + "]";
  if (m.fuzzy) text += " fuzzy";
  if (m.obsolete) text += " obsolete";
  return text;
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
  const PoCatalogue back = ReadPoCatalogue(copy);
  FUZZ_CHECK(back.header == catalogue.header, "the header changed");
  FUZZ_CHECK(back.messages.size() == catalogue.messages.size(), "the number of messages changed");
  for (std::size_t i = 0; i < back.messages.size(); ++i) {
    const std::string was = Describe(catalogue.messages[i]);
    const std::string is = Describe(back.messages[i]);
    FUZZ_CHECK(was == is, "message " + std::to_string(i) + " changed: " + was + " -> " + is);
  }
  return 0;
}
