#pragma once
// Small patches written straight through the patch writer, for the tests of the reader.
#include <string>
#include <vector>

#include "patch/PatchFormat.h"
#include "patch/Sha256.h"

namespace quorrin::test {

inline Sha256Digest DigestOf(const std::string& bytes) {
  Sha256 sum;
  sum.Add(bytes.data(), bytes.size());
  return sum.Finish();
}

struct AreaText {
  std::int64_t offset;
  std::string bytes;
};

// An entry for path turning before into after by the given areas (all of after when none).
inline PatchFileEntry EntryFor(const std::string& path, const std::string& before,
                               const std::string& after) {
  PatchFileEntry entry;
  entry.path = path;
  entry.size_before = static_cast<std::int64_t>(before.size());
  entry.sha_before = DigestOf(before);
  entry.size_after = static_cast<std::int64_t>(after.size());
  entry.sha_after = DigestOf(after);
  return entry;
}

// Writes a patch of the entries, each with its areas' bytes.
inline void WriteTestPatch(const std::string& path, std::vector<PatchFileEntry> entries,
                           const std::vector<std::vector<AreaText>>& areas,
                           const std::string& title = "Test") {
  PatchWriter writer(path);
  PatchManifest manifest;
  manifest.title = title;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    for (const AreaText& area : areas[i]) {
      writer.BeginArea(area.offset);
      writer.AddAreaBytes(area.bytes.data(), area.bytes.size());
      entries[i].areas.push_back(writer.EndArea());
    }
    manifest.files.push_back(entries[i]);
  }
  writer.Finish(manifest);
}

}  // namespace quorrin::test
