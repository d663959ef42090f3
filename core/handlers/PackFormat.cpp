/*
 * Reads a pack's directory, which is a little-endian size followed by groups of entry records.
 * Each length and offset is checked against the directory and the file before use, and a damaged
 * pack throws an Error. The constructor reads only the size. Walk then reads the groups from byte
 * 4 through a private buffered Reader, reporting each entry and each group's end to the callbacks
 * and reusing one PackEntry for every record. DirectoryPercent turns a walk position into
 * progress.
 */
#include "handlers/PackFormat.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/BufferedFileReader.h"
#include "common/Errors.h"
#include "common/PathText.h"

namespace quorrin {

namespace {

[[noreturn]] void Damaged(const std::string& pack_path, const std::string& problem) {
  throw Error("Damaged pack " + pack_path + ": " + problem + ".");
}

std::string At(std::int64_t position) {
  return " at offset " + std::to_string(position);
}

}  // namespace

// Reads directory bytes in order. The walk checks every read against the directory before
// asking, so a short read here means the file changed under us.
class PackDirectory::Reader {
 public:
  explicit Reader(FileStream& pack) : file_(pack, kBufferSize) {}

  std::int64_t Position() const { return position_; }

  void Read(void* out, std::size_t count) {
    file_.ReadAt(position_, out, count);
    position_ += static_cast<std::int64_t>(count);
  }

  std::uint32_t ReadU32() {
    unsigned char bytes[4];
    Read(bytes, 4);
    // Bytes are assembled least significant first, so 01 02 00 00 gives 513.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  }

  // Only the position moves; nothing is read for the skipped bytes.
  void Skip(std::int64_t count) { position_ += count; }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  BufferedFileReader file_;
  std::int64_t position_ = 0;
};

PackDirectory::PackDirectory(FileStream& pack, std::string pack_path)
    : pack_(pack), pack_path_(std::move(pack_path)) {
  file_size_ = pack_.Size();
  if (file_size_ < 4) Damaged(pack_path_, "the file is too short to hold a directory size");
  Reader reader(pack_);
  directory_size_ = reader.ReadU32();
  // Walk starts after the four size bytes and stops at this value, so the size counts from the
  // file's start and may equal, but not exceed, the file size.
  if (directory_size_ > file_size_)
    Damaged(pack_path_, "directory size " + std::to_string(directory_size_) +
                            " is beyond the end of the file (" + std::to_string(file_size_) +
                            " bytes)");
}

std::int64_t PackDirectory::Walk(bool read_names, const EntryVisitor& on_entry,
                                 const GroupVisitor& on_group) {
  const std::int64_t end = directory_size_;
  Reader reader(pack_);
  reader.Skip(4);
  std::int64_t records = 0;
  std::int64_t groups = 0;
  PackEntry entry;
  std::vector<char> name_piece(read_names ? 4096 : 0);

  // Bytes left in the directory from the current position; every field is checked against it
  // before it is read.
  auto room = [&] { return end - reader.Position(); };

  while (reader.Position() < end) {
    std::int32_t entry_count = 0;
    // Groups with no entries are consumed here until one with entries is found or the directory
    // ends. A run of empty groups and the group after it therefore produce one on_group call,
    // while the group numbers still count the empty ones.
    do {
      const std::int64_t header = reader.Position();
      // A group header needs 12 bytes: tag, info length and entry count.
      if (room() < 12)
        Damaged(pack_path_, "group header" + At(header) + " reaches past the end of the directory");
      reader.ReadU32();  // GroupTag
      const std::uint32_t info_length = reader.ReadU32();
      // The tag and length are already read, so the info plus the 4-byte entry count must fit in
      // what is left.
      if (info_length > room() - 4)
        Damaged(pack_path_, "group info length " + std::to_string(info_length) + At(header) +
                                " reaches past the end of the directory");
      reader.Skip(info_length);
      entry_count = static_cast<std::int32_t>(reader.ReadU32());
      entry.group = groups++;
      // Each record needs at least 12 bytes (name length, data offset, data size), so 100 entries
      // need at least 1200 bytes left.
      if (entry_count > 0 && static_cast<std::int64_t>(entry_count) * 12 > room())
        Damaged(pack_path_, "entry count " + std::to_string(entry_count) + At(header) +
                                " is more than the directory can hold");
    } while (entry_count == 0 && reader.Position() < end);

    for (std::int32_t n = 0; n < entry_count; ++n) {
      const std::int64_t record = reader.Position();
      if (room() < 12)
        Damaged(pack_path_, "entry record" + At(record) + " reaches past the end of the directory");
      const std::uint32_t name_length = reader.ReadU32();
      // The 8 bytes kept back are the data offset and size that follow the name.
      if (name_length > room() - 8)
        Damaged(pack_path_, "name length " + std::to_string(name_length) + At(record) +
                                " reaches past the end of the directory");
      if (read_names) {
        // The name ends at its first zero byte; it is read in pieces so that its length field
        // cannot make us allocate more than the file holds.
        entry.name.clear();
        bool ended = false;
        for (std::uint32_t left = name_length; left > 0;) {
          // With a 4096-byte piece, a 10000-byte name is read as 4096, 4096 and 1808 bytes. Bytes
          // after the first zero are still read to keep the position, but are not kept.
          const std::size_t piece = std::min<std::size_t>(left, name_piece.size());
          reader.Read(name_piece.data(), piece);
          left -= static_cast<std::uint32_t>(piece);
          if (ended) continue;
          const char* zero = static_cast<const char*>(std::memchr(name_piece.data(), 0, piece));
          entry.name.append(name_piece.data(), zero ? zero - name_piece.data() : piece);
          ended = zero != nullptr;
          // This is checked after each piece, so an overlong name fails as soon as its kept part
          // passes kMaxEntryName.
          if (entry.name.size() > kMaxEntryName)
            Damaged(pack_path_, "the name of the entry record" + At(record) + " is longer than " +
                                    std::to_string(kMaxEntryName) + " bytes");
        }
        // file_name is the part after the last of kEntryNameSeparators, or the whole name when
        // none occurs; only that part is checked for line breaks and against kMaxEntryFileName.
        const std::size_t separator = entry.name.find_last_of(kEntryNameSeparators);
        const std::size_t start = separator == std::string::npos ? 0 : separator + 1;
        // The output path becomes a line of the result log; a line break in it would shift
        // every later line against its entry when the log is replayed.
        if (entry.name.find_first_of("\r\n", start) != std::string::npos)
          Damaged(pack_path_, "the name of the entry record" + At(record) + " holds a line break");
        if (entry.name.size() - start > kMaxEntryFileName)
          Damaged(pack_path_, "the name of the entry record" + At(record) + " is longer than " +
                                  std::to_string(kMaxEntryFileName) + " bytes");
        entry.file_name.assign(entry.name, start);
      } else {
        reader.Skip(name_length);
      }
      entry.data_field_position = reader.Position();
      entry.data_offset = reader.ReadU32();
      entry.data_size = reader.ReadU32();
      // Entries with no data are not checked, whatever their offset. For the others, the sum is
      // taken in 64 bits so two 32-bit values cannot wrap: offset 4000000000 and size 500000000
      // give 4500000000.
      if (entry.data_size != 0 && static_cast<std::int64_t>(entry.data_offset) +
                                          static_cast<std::int64_t>(entry.data_size) >
                                      file_size_)
        Damaged(pack_path_, "the data of the entry record" + At(record) + " (offset " +
                                std::to_string(entry.data_offset) + ", size " +
                                std::to_string(entry.data_size) +
                                ") lies beyond the end of the file");
      // Records are numbered from 0 across all groups, in directory order.
      entry.record = records++;
      // The same entry object is passed on every call, so a visitor that keeps it must copy it.
      // When names are not read, name and file_name stay empty.
      if (on_entry) on_entry(entry);
    }
    // This is the position just after the group's last record, where the next group header starts.
    if (on_group) on_group(reader.Position());
  }
  return records;
}

int DirectoryPercent(std::int64_t position, std::uint32_t directory_size) {
  // An empty directory gives 0 rather than a division by zero. The product is taken in 64 bits:
  // position 512 of 2048 gives 25.
  if (directory_size == 0) return 0;
  return static_cast<int>(position * 100 / directory_size);
}

}  // namespace quorrin
