// Translation patches: any bytes give a checked patch or an Error, never a crash; a patch that
// reads names only safe paths and areas inside its files, and applying it to a game folder
// writes nothing outside that folder. Each input is also tried with its checksum made right,
// so that the fields behind the checksum meet the fuzzer too.
#include <cstdint>
#include <string>

#include "common/Errors.h"
#include "fuzz/FuzzSupport.h"
#include "patch/PatchApply.h"
#include "patch/PatchFormat.h"
#include "patch/Sha256.h"

using namespace quorrin;

namespace {

void Try(const std::string& bytes) {
  fuzz::Sandbox& sandbox = fuzz::Sandbox::Get();
  sandbox.Clear();
  const std::string path = sandbox / "p.qpatch";
  fuzz::WriteBytes(path, bytes);
  fuzz::WriteBytes(sandbox / "game/talk.txt", "The lantern went out again.");
  CheckedPatch patch;
  try {
    patch = ReadPatch(path);
  } catch (const Error&) {
    return;
  }
  for (const PatchFileEntry& file : patch.manifest.files) {
    FUZZ_CHECK(PatchPathProblem(file.path).empty(), "an unsafe path was read");
    std::int64_t end = 0;
    for (const PatchArea& area : file.areas) {
      FUZZ_CHECK(area.offset >= end && area.length > 0, "areas overlap");
      end = area.offset + area.length;
      FUZZ_CHECK(end <= file.size_after, "an area lies past its file");
    }
  }
  PatchInfoText(patch);
  try {
    ApplyPatch(path, sandbox / "game");
  } catch (const Error&) {
  }
  for (const std::string& file : fuzz::FilesBelow(sandbox.Run()))
    FUZZ_CHECK(sandbox.Holds(file), "a file was written outside the game folder");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > fuzz::kMaxInputSize) return 0;
  const std::string bytes = fuzz::Bytes(data, size);
  Try(bytes);
  if (bytes.size() >= 32) {
    std::string fixed = bytes;
    Sha256 sum;
    sum.Add(fixed.data(), fixed.size() - 32);
    const Sha256Digest digest = sum.Finish();
    fixed.replace(fixed.size() - 32, 32, reinterpret_cast<const char*>(digest.data()), 32);
    if (fixed != bytes) Try(fixed);
  }
  return 0;
}
