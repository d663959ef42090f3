// Pack directory walk and extraction: every extracted file equals its entry's bytes, or the run
// fails with an Error and writes no file; the pack is never changed.
#include <cstdint>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/PathText.h"
#include "fuzz/FuzzSupport.h"
#include "handlers/FormatRegistry.h"
#include "handlers/PackFormat.h"
#include "session/JobSession.h"
#include "support/TestSupport.h"

using namespace quorrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fuzz::PlaceInput(data, size, "game/data.wga");
  if (!input) return 0;
  const std::string& bytes = input->bytes;
  const std::string& pack = input->path;
  fuzz::Sandbox& sandbox = fuzz::Sandbox::Get();
  const std::string out = sandbox / "out";
  // The ".keep" file makes the out folder exist beforehand and is erased from the listing below,
  // so only extracted files are counted.
  fuzz::WriteBytes(JoinPath(out, ".keep"), "");

  test::FakeStatus status;
  JobSession session(status);
  session.Inputs.TargetDir = out;
  bool extracted = true;
  try {
    // Only Error counts as a clean failure; any other exception escapes and the fuzzer records it.
    ExtractPack(session, pack);
  } catch (const Error&) {
    extracted = false;
  }
  // Checked whether or not extraction succeeded.
  FUZZ_CHECK(fuzz::ReadBytes(pack) == bytes, "the pack changed");
  std::vector<std::string> written = fuzz::FilesBelow(out);
  std::erase(written, JoinPath(out, ".keep"));
  if (!extracted) {
    // The macro evaluates its message only when the check fails, so front() is reached only on a
    // non-empty list.
    FUZZ_CHECK(written.empty(), "a failed extraction wrote " + written.front());
    return 0;
  }

  std::vector<PackEntry> entries;
  FileStream stream(pack, FileStream::Mode::Read);
  // A second, independent walk of the directory gives the entries, and the log is matched to them
  // by position.
  PackDirectory(stream, pack).Walk(false, [&](const PackEntry& entry) {
    entries.push_back(entry);
  });
  FUZZ_CHECK(entries.size() == session.Outcome.ResultLog.size(), "one log line per entry");
  std::size_t with_data = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PackEntry& entry = entries[i];
    const std::string& line = session.Outcome.ResultLog[i];
    if (entry.data_size == 0) {
      FUZZ_CHECK(line == "NULL", "an entry without data logs NULL");
      continue;
    }
    ++with_data;
    FUZZ_CHECK(line.compare(0, out.size() + 1, out + kPathSeparator) == 0,
               "written outside: " + line);
    // Widened to 64 bits so the sum cannot wrap, e.g. offset 0xFFFFFFF0 plus size 0x20.
    FUZZ_CHECK(std::uint64_t{entry.data_offset} + entry.data_size <= bytes.size(),
               "an entry reaches past the pack");
    FUZZ_CHECK(fuzz::ReadBytes(line) == bytes.substr(entry.data_offset, entry.data_size),
               "extracted bytes differ from the entry's: " + line);
  }
  // A stray file, or two entries written to one path, makes this count differ.
  FUZZ_CHECK(written.size() == with_data, "one file per entry with data");
  return 0;
}
