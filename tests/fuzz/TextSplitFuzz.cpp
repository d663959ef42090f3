// Text-split merge: the input is an index file, a line "%%", then a pool file; "$" at the start
// of an index line stands for the folder of the game's files. The text split lists two dumps of
// the game. A failed merge leaves both dumps as they were; a merge that ends leaves every dump
// holding the blocks of the section that decides it, with the pool's texts.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "common/StringList.h"
#include "fuzz/FuzzSupport.h"
#include "handlers/FormatRegistry.h"
#include "handlers/SplitIndex.h"
#include "handlers/StringPool.h"
#include "session/JobSession.h"
#include "support/TestSupport.h"
#include "textobject/IniBlock.h"

using namespace quorrin;

namespace {

// A plain text that every dump writes and reads back unchanged.
bool IsPlain(const std::string& text) {
  if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '[' || c == '\\' || c == '#') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::kMaxInputSize) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzz::Sandbox& sandbox = fuzz::Sandbox::Get();
  sandbox.Clear();
  const std::string game = sandbox / "game";
  std::string index_text, pool_text;
  const std::size_t cut = input.find("\n%%\n");
  index_text = std::string(input.substr(0, cut));
  if (cut != std::string_view::npos) pool_text = std::string(input.substr(cut + 4));
  for (std::size_t at = 0; at < index_text.size(); ++at) {
    if (index_text[at] == '$' &&
        (at == 0 || index_text[at - 1] == '\n' || index_text[at - 1] == '\r'))
      index_text.replace(at, 1, game);
  }

  const std::string split = JoinPath(game, "lang.rsc");
  const std::string a = JoinPath(game, "a.txt"), b = JoinPath(game, "b.txt");
  std::string a_bytes, b_bytes;
  AppendIniBlock(a_bytes, 0, "one");
  AppendIniBlock(a_bytes, 1, "two");
  AppendIniBlock(b_bytes, 0, "three");
  fuzz::WriteBytes(a, a_bytes);
  fuzz::WriteBytes(b, b_bytes);
  fuzz::WriteBytes(split, a + "\r\n" + b + "\r\n");
  const std::string index_path = sandbox / "out/lang.idb";
  const std::string pool_path = sandbox / "out/lang.txt";
  fuzz::WriteBytes(index_path, index_text);
  fuzz::WriteBytes(pool_path, pool_text);

  // The merge writes the dumps the index names: an input naming anything outside the run
  // folder is passed over, so the fuzzer never writes elsewhere.
  const StringList index = LoadStringList(index_path);
  for (std::size_t line = 0; line < index.size();) {
    try {
      const std::size_t before = line;
      SplitIndexSection section = ReadSplitIndexSection(index, index_path, line, 0xFFFFFFFFu);
      if (line == before) break;
      if (!sandbox.Holds(section.dump_path)) return 0;
    } catch (const Error&) {
      break;
    }
  }

  test::FakeStatus status;
  JobSession session(status);
  session.Inputs.TargetDir = sandbox / "out";
  session.InsertLog = {"#Format: RSC", "#Source: " + split, index_path, pool_path};
  session.InsertTarget = split;
  try {
    session.TargetStream = FileStream(split, FileStream::Mode::ReadWrite);
    MergeText(session, sandbox / "out/lang.rsc", 2);
  } catch (const Error&) {
    FUZZ_CHECK(fuzz::ReadBytes(a) == a_bytes && fuzz::ReadBytes(b) == b_bytes,
               "a failed merge changed a dump");
    return 0;
  }

  // Only as many sections as the split lists dumps are merged, from the first; of those, the
  // last one with blocks naming a dump decides what it holds.
  const StringList pool = LoadStringList(pool_path);
  const std::vector<SplitIndexSection> sections =
      ReadSplitIndex(index, index_path, 2, pool.size(), pool_path);
  std::map<std::string, SplitIndexSection> last;
  for (std::size_t n = 0; n < 2; ++n) {
    if (sections[n].numbers.empty()) continue;
    last[Utf8Path(std::filesystem::weakly_canonical(NativePath(sections[n].dump_path)))] =
        sections[n];
  }
  for (const auto& [path, section] : last) {
    if (path != a && path != b) continue;
    TTextObject reader = session.TextObject;
    reader.FileName = path;
    reader.New(omRead);
    FUZZ_CHECK(reader.Count == static_cast<int>(section.numbers.size()),
               "a merged dump holds another block count: " + path);
    for (const std::uint32_t number : section.numbers) {
      const std::string text = UnescapePoolText(pool.at(number));
      const std::string read = reader.Read();
      if (IsPlain(text)) FUZZ_CHECK(read == text, "a merged dump reads back another text: " + path);
    }
  }
  // A dump that no section with blocks names is left as it was.
  for (const auto& [path, bytes] : {std::pair{a, a_bytes}, std::pair{b, b_bytes}}) {
    if (!last.contains(path))
      FUZZ_CHECK(fuzz::ReadBytes(path) == bytes, "a dump no section gave blocks changed: " + path);
  }
  return 0;
}
