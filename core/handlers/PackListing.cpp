/*
 * Turns a pack's directory into the output names and listing records that listing and extraction
 * share. WalkPackOutputs drives PackDirectory::Walk and gives each entry its relative output name.
 * VisitPackRecords opens the pack, fills one reused PackRecord per entry and may add the full
 * target path. ReadPackRecords gathers those records into a vector. Only entries with data draw on
 * the shared file_number counter, in directory order, which keeps the names stable.
 */
#include "handlers/PackListing.h"

#include <optional>

#include "common/FileStream.h"
#include "common/PathText.h"
#include "handlers/CodePage.h"
#include "handlers/OutputNames.h"
#include "handlers/TargetPath.h"
#include "session/JobSession.h"

namespace quorrin {

std::int64_t WalkPackOutputs(PackDirectory& directory, const std::string& pack_path,
                             const RunInputs& naming, const PackOutputVisitor& on_entry,
                             const PackDirectory::GroupVisitor& on_group) {
  const bool windows_names = naming.WindowsNames;
  const std::string pack_folder = PackFolderOf(pack_path, windows_names);
  // The empty name handed to on_entry for every record without data.
  const std::string none;
  std::optional<CodePage> names;
  // A code page is built only when an encoding is named; without one the stored file_name is used
  // as it is.
  if (!naming.EntryNameEncoding.empty()) names.emplace(naming.EntryNameEncoding);
  // Counts entries with data only, so a record without data shifts no later name: records sized 5,
  // 0 and 7 get numbers 0 and 1.
  std::int64_t file_number = 0;
  return directory.Walk(
      true,
      [&](const PackEntry& entry) {
        // A record without data gets no output name and does not advance file_number.
        if (entry.data_size == 0) {
          on_entry(entry, none);
        } else if (names) {
          // The whole name is read in the code page before its file-name part is taken: a byte
          // that is a separator in ASCII may be half of a character there (0x5C in Shift-JIS),
          // and another byte may be the separator ("/" is 0x61 in EBCDIC).
          const std::string name = names->ToUtf8(entry.name, "the name of the entry record " +
                                                                 std::to_string(entry.record) +
                                                                 " of the pack " + pack_path);
          on_entry(entry, PackEntryRelName(pack_folder, EntryFileNamePart(name), file_number++,
                                           windows_names));
        } else {
          on_entry(entry,
                   PackEntryRelName(pack_folder, entry.file_name, file_number++, windows_names));
        }
      },
      on_group);
}

void VisitPackRecords(const JobSession& session, const std::string& pack_path,
                      bool with_output_paths, const PackRecordVisitor& on_record) {
  FileStream stream(pack_path, FileStream::Mode::Read);
  PackDirectory directory(stream, pack_path);
  // One record is reused for every entry, so on_record must copy whatever it keeps.
  PackRecord record;
  WalkPackOutputs(directory, pack_path, session.Inputs,
                  [&](const PackEntry& entry, const std::string& rel_name) {
                    record.record = entry.record;
                    record.group = entry.group;
                    record.name = entry.name;
                    record.data_size = entry.data_size;
                    record.data_offset = entry.data_offset;
                    // Cleared each time, so a record without data or a walk without paths never
                    // shows the previous entry's path.
                    record.output_path.clear();
                    if (with_output_paths && !rel_name.empty())
                      record.output_path = BuildTargetPath(session, pack_path, rel_name);
                    on_record(record);
                  });
}

// Asks for output paths, so each record with data carries its target path; the vector holds copies
// of the reused record.
std::vector<PackRecord> ReadPackRecords(const JobSession& session, const std::string& pack_path) {
  std::vector<PackRecord> records;
  VisitPackRecords(session, pack_path, true,
                   [&](const PackRecord& record) { records.push_back(record); });
  return records;
}

}  // namespace quorrin
