#pragma once
// What a pack holds, read from its directory alone: the one walk that listing, browsing,
// the check of a run's outputs and extraction all go through, so they cannot disagree.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "handlers/PackFormat.h"

namespace quorrin {

class JobSession;
struct RunInputs;

// Walks every entry record of the directory in order, with the output name that a full
// extraction gives it relative to the run's target directory (PackEntryRelName; empty for a
// record without data). Entries with data are numbered in order whatever is chosen later, so
// a partial extraction writes the same paths as a full one. Damage raises the walk's errors.
// With an EntryNameEncoding every name with data goes through that code page to UTF-8 first; a
// name that is no text of it raises "Text not valid in ...". With WindowsNames the names are
// mapped as PackEntryRelName says.
using PackOutputVisitor = std::function<void(const PackEntry& entry, const std::string& rel_name)>;
std::int64_t WalkPackOutputs(PackDirectory& directory, const std::string& pack_path,
                             const RunInputs& naming, const PackOutputVisitor& on_entry,
                             const PackDirectory::GroupVisitor& on_group = nullptr);

// One entry record as a listing shows it.
struct PackRecord {
  std::int64_t record = 0;  // position among all records of the directory, from 0
  std::int64_t group = 0;   // position of its group among all group headers, from 0
  std::string name;         // as stored, up to its first zero byte; any bytes
  std::uint32_t data_size = 0;
  std::uint32_t data_offset = 0;
  // Where a full extraction with the session's TargetDir, ListFromScan and ScanRoot writes
  // the entry; empty for a record without data (its log line is "NULL").
  std::string output_path;
};

// Every record of the pack, in directory order. Reads the directory only, never entry data,
// and creates nothing. A pack that cannot be opened or whose directory is damaged raises the
// same error as its extraction, and nothing is returned.
std::vector<PackRecord> ReadPackRecords(const JobSession& session, const std::string& pack_path);

// The same records one at a time, without holding them all; output_path is left empty unless
// with_output_paths is set. A damaged pack raises its error part-way through, after the
// records before the damage were visited: a caller that shows records must keep them back
// until the walk has returned.
using PackRecordVisitor = std::function<void(const PackRecord& record)>;
void VisitPackRecords(const JobSession& session, const std::string& pack_path,
                      bool with_output_paths, const PackRecordVisitor& on_record);

}  // namespace quorrin
