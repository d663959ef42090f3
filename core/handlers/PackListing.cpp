#include "handlers/PackListing.h"

#include "common/FileStream.h"
#include "handlers/OutputNames.h"
#include "handlers/TargetPath.h"

namespace quorrin {

std::int64_t WalkPackOutputs(PackDirectory& directory, const std::string& pack_path,
                             const PackOutputVisitor& on_entry,
                             const PackDirectory::GroupVisitor& on_group) {
  const std::string pack_base = PackBaseOf(pack_path);
  const std::string none;
  std::int64_t file_number = 0;
  return directory.Walk(
      true,
      [&](const PackEntry& entry) {
        if (entry.data_size == 0) {
          on_entry(entry, none);
        } else {
          on_entry(entry, PackEntryRelName(pack_base, entry.file_name, file_number++));
        }
      },
      on_group);
}

std::vector<PackRecord> ReadPackRecords(const JobSession& session, const std::string& pack_path) {
  FileStream stream(pack_path, FileStream::Mode::Read);
  PackDirectory directory(stream, pack_path);
  std::vector<PackRecord> records;
  WalkPackOutputs(directory, pack_path, [&](const PackEntry& entry, const std::string& rel_name) {
    records.push_back(PackRecord{
        entry.record, entry.group, entry.name, entry.data_size, entry.data_offset,
        rel_name.empty() ? std::string() : BuildTargetPath(session, pack_path, rel_name)});
  });
  return records;
}

}  // namespace quorrin
