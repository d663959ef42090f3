// Text dump loading and reading: the first byte picks the style (INI in 8 bits, INI in UTF-16LE,
// the blank form through LoadText) and the reading settings, the rest is the dump. Every block
// and its size are read twice; the second pass must give the same texts. A blank-form dump
// saved and loaded again keeps its lines.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "fuzz/FuzzSupport.h"
#include "textobject/Textobject.h"

using namespace quorrin;

namespace {

struct Reading {
  std::vector<std::string> texts;
  std::vector<int> sizes;
  bool operator==(const Reading&) const = default;
};

Reading ReadIni(TTextObject& dump) {
  Reading reading;
  dump.SetPosition(0);
  for (int i = 0; i < dump.Count; ++i) {
    reading.sizes.push_back(dump.GetSize());
    reading.sizes.push_back(dump.GetCurrentLength());
    reading.texts.push_back(dump.Read());
  }
  return reading;
}

Reading ReadBlankForm(TTextObject& dump) {
  // Every block starts with a rule line; GetBlanshSize gives bytes, not blocks.
  const auto blocks = std::count(dump.Lines().begin(), dump.Lines().end(), SeparatorRule);
  Reading reading;
  dump.SetBlanshPos(0);
  for (std::ptrdiff_t i = 0; i < blocks; ++i) {
    reading.sizes.push_back(dump.GetSize());
    reading.texts.push_back(dump.ReadBlansh());
  }
  reading.sizes.push_back(dump.GetBlanshSize());
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > fuzz::kMaxInputSize) return 0;
  const std::uint8_t settings = data[0];
  std::string bytes = fuzz::Bytes(data + 1, size - 1);
  fuzz::Sandbox& sandbox = fuzz::Sandbox::Get();
  sandbox.Clear();
  const std::string path = sandbox / "dump.txt";

  const int style = (settings & 3) % 3;
  if (style == 1) bytes.insert(0, "\xFF\xFE");
  fuzz::WriteBytes(path, bytes);

  TTextObject dump;
  dump.TextType = (settings & 4) ? ttUnicode : ((settings & 8) ? ttPlain : ttIndexed);
  dump.NoErrors = settings & 16;
  dump.SingleLine = settings & 32;
  dump.ClearBounds = settings & 64;
  dump.LinuxFormat = settings & 128;
  dump.AsciiZ = settings & 8;
  dump.TextAlign = 1 + (settings >> 5);
  try {
    if (style == 2) {
      dump.TextStyle = BlanshStyle;
      FUZZ_CHECK(dump.LoadText(path), "the dump is there");
      const Reading first = ReadBlankForm(dump);
      FUZZ_CHECK(ReadBlankForm(dump) == first, "reading twice gave other texts");
      const std::string copy = sandbox / "copy.txt";
      dump.SaveText(copy);
      TTextObject again = dump;
      FUZZ_CHECK(again.LoadText(copy), "the saved dump is there");
      FUZZ_CHECK(again.Lines() == dump.Lines(), "a saved blank form reads back other lines");
    } else {
      dump.TextStyle = IniStyle;
      dump.FileName = path;
      dump.New(omRead);
      FUZZ_CHECK(dump.Count >= 0, "negative block count");
      const Reading first = ReadIni(dump);
      // Positions are block numbers, so SetPosition(0) finds no block in a dump whose numbers
      // start elsewhere; a second load must read the same, whatever the numbering.
      dump.New(omRead);
      FUZZ_CHECK(ReadIni(dump) == first, "reading a second load gave other texts");
      // Past the last block and back to the middle.
      dump.Read();
      dump.GetSize();
      dump.SetIniPos(dump.Count / 2);
      dump.Read();
    }
  } catch (const Error&) {
  }
  return 0;
}
