// PO catalogues: reading any bytes gives a catalogue or an Error, and a catalogue that reads
// is written (or refused with an Error, nothing written) and read again without a crash.
#include <cstdint>
#include <string>

#include "catalogue/PoCatalogue.h"
#include "common/Errors.h"
#include "fuzz/FuzzSupport.h"

using namespace quorrin;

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
  // What the library writes of a foreign catalogue need not read back the same (it splits
  // references at spaces and passes control bytes through); ours are checked by the tests.
  // Reading it again must still end in a catalogue or an Error.
  try {
    ReadPoCatalogue(copy);
  } catch (const Error&) {
  }
  return 0;
}
