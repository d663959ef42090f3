// Pack reinsertion with a small fixed log: the first byte of the input says how many of the
// log's lines are given, the rest is the pack. A failed run leaves the pack byte-identical; a
// run that ends puts every edited file that fits into its entry and touches nothing else.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "common/FileStream.h"
#include "fuzz/FuzzSupport.h"
#include "handlers/FormatRegistry.h"
#include "handlers/PackFormat.h"
#include "session/JobSession.h"
#include "support/TestSupport.h"

using namespace quorrin;

namespace {

std::vector<PackEntry> EntriesOf(const std::string& pack) {
  std::vector<PackEntry> entries;
  FileStream stream(pack, FileStream::Mode::Read);
  PackDirectory(stream, pack).Walk(false, [&](const PackEntry& entry) {
    entries.push_back(entry);
  });
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > fuzz::kMaxInputSize) return 0;
  const std::string bytes = fuzz::Bytes(data + 1, size - 1);
  fuzz::Sandbox& sandbox = fuzz::Sandbox::Get();
  sandbox.Clear();
  const std::string pack = sandbox / "game/data.wga";
  fuzz::WriteBytes(pack, bytes);

  // Edited files: one short, "NULL", one longer than most entries, one of three bytes.
  const std::array<std::string, 4> contents = {"HELLO", "", std::string(300, 'B'), "xyz"};
  std::array<std::string, 4> lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 1) {
      lines[i] = "NULL";
      continue;
    }
    lines[i] = sandbox / ("edit/e" + std::to_string(i));
    fuzz::WriteBytes(lines[i], contents[i]);
  }
  const std::size_t given = data[0] % (lines.size() + 1);

  test::FakeStatus status;
  JobSession session(status);
  session.Inputs.TargetDir = sandbox / "out";
  session.InsertLog = {"#Format: WGA", "#Source: " + pack};
  session.InsertLog.insert(session.InsertLog.end(), lines.begin(), lines.begin() + given);
  session.InsertTarget = pack;
  bool inserted = true;
  try {
    session.TargetStream = FileStream(pack, FileStream::Mode::ReadWrite);
    InsertPack(session, sandbox / "out/data.wga", 2);
  } catch (const Error&) {
    inserted = false;
  }
  session.TargetStream = FileStream();
  const std::string after = fuzz::ReadBytes(pack);
  if (!inserted) {
    FUZZ_CHECK(after == bytes, "a failed reinsertion changed the pack");
    return 0;
  }
  FUZZ_CHECK(after.size() == bytes.size(), "reinsertion changed the pack's size");

  // The pack validated before the first write. Every edited file that fits goes into its
  // entry's area, the rest of the area padded and the size field set; nothing else changes.
  std::string expected = bytes;
  const std::string original = sandbox / "original.wga";
  fuzz::WriteBytes(original, bytes);
  FileStream stream(original, FileStream::Mode::Read);
  const std::uint32_t directory_size = PackDirectory(stream, original).Size();
  const std::vector<PackEntry> before = EntriesOf(original);
  for (std::size_t i = 0; i < before.size() && i < given; ++i) {
    const PackEntry& entry = before[i];
    const std::string& edited = contents[i];
    if (i == 1 || edited.size() > entry.data_size || entry.data_offset < directory_size) continue;
    std::string area = edited + std::string(entry.data_size - edited.size(), 'p');
    expected.replace(entry.data_offset, area.size(), area);
    const auto new_size = static_cast<std::uint32_t>(edited.size());
    for (int b = 0; b < 4; ++b)
      expected[static_cast<std::size_t>(entry.data_field_position) + 4 + b] =
          static_cast<char>((new_size >> (8 * b)) & 0xFF);
  }
  FUZZ_CHECK(after == expected, "the pack does not hold what the log put back");
  return 0;
}
