#pragma once
// The directory of a WGA data pack, read with every field checked against the directory and
// the file, so that extraction and reinsertion can refuse a damaged pack before they write.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/FileStream.h"

namespace quorrin {

// One entry record of the directory.
struct PackEntry {
  std::int64_t record;               // position among all entry records, from 0
  std::int64_t group;                // position of its group among all group headers, from 0
  std::string name;                  // the name as stored, up to its first zero byte (when read)
  std::string file_name;             // file-name part of the name (set only when names are read)
  std::int64_t data_field_position;  // offset of the DataOffset field
  std::uint32_t data_offset;
  std::uint32_t data_size;
};

// Longest file-name part of an entry name that extraction accepts.
inline constexpr std::size_t kMaxEntryFileName = 4096;
// Longest whole stored name read: far beyond any path a file system takes, and it keeps a
// pack that is one huge name from costing its size in memory.
inline constexpr std::size_t kMaxEntryName = 65536;

class PackDirectory {
 public:
  // Reads DirectorySize from the open pack; raises a damaged-pack error when the file is too
  // short for it or the directory reaches past the end of the file.
  PackDirectory(FileStream& pack, std::string pack_path);

  std::uint32_t Size() const { return directory_size_; }
  std::int64_t FileSize() const { return file_size_; }

  using EntryVisitor = std::function<void(const PackEntry&)>;
  // Called after each step over a group (empty groups passed over with the next one), with
  // the directory position reached.
  using GroupVisitor = std::function<void(std::int64_t position)>;

  // Walks every entry record in directory order. Every field is checked before use; a
  // damaged directory raises an error naming the pack and the fault. Entry names are read
  // (and their file-name part checked for length) only when read_names is set.
  // Returns the number of entry records.
  std::int64_t Walk(bool read_names, const EntryVisitor& on_entry,
                    const GroupVisitor& on_group = nullptr);

  // A walk that only checks the directory.
  std::int64_t Validate(bool read_names) { return Walk(read_names, nullptr); }

 private:
  class Reader;

  FileStream& pack_;
  std::string pack_path_;
  std::int64_t file_size_ = 0;
  std::uint32_t directory_size_ = 0;
};

// Whole percent of a directory position, computed wide enough for any directory size.
int DirectoryPercent(std::int64_t position, std::uint32_t directory_size);

}  // namespace quorrin
