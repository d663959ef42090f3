// String-list files: loading gives the lines the text splits into, and saving them gives a
// file that loads back to the same lines.
#include <cstdint>
#include <string>

#include "common/Errors.h"
#include "common/StringList.h"
#include "fuzz/FuzzSupport.h"

using namespace quorrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz::PlaceInput(data, size, "list.lst");
  if (!input) return 0;
  const std::string& bytes = input->bytes;
  const std::string& path = input->path;
  fuzz::Sandbox& sandbox = fuzz::Sandbox::Get();

  const StringList lines = LoadStringList(path);
  FUZZ_CHECK(lines == SplitStringListText(bytes), "loading differs from splitting");
  for (const std::string& line : lines)
    FUZZ_CHECK(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
               "a line holds a line break or NUL");
  const std::string copy = sandbox / "copy.lst";
  SaveStringList(copy, lines);
  FUZZ_CHECK(fuzz::ReadBytes(copy) == JoinStringListText(lines), "saved bytes differ");
  FUZZ_CHECK(LoadStringList(copy) == lines, "a saved list loads back other lines");
  return 0;
}
