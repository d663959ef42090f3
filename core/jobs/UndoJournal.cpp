/*
 * Reads and writes the undo journal's bytes. After the header, each entry is a kind byte, an
 * 8-byte path length, the path, three 8-byte numbers (a, b, data count), the data, and an 8-byte
 * checksum over all of these. Numbers go to the disk little-endian through PutU64 and come back
 * through GetU64. ReadJournal stops at the first entry it cannot finish and tells a torn tail from
 * damage. WriteJournalEntry writes with the striped checksum of the current header.
 */
#include "jobs/UndoJournal.h"

#include <algorithm>
#include <filesystem>

#include "common/Errors.h"
#include "common/NativePath.h"
#include "jobs/UndoChecksum.h"

namespace quorrin::undo_journal {

namespace {

void PutU64(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

std::uint64_t GetU64(const unsigned char* bytes) {
  std::uint64_t value = 0;
  // Builds the value from the last byte down, so bytes[0] ends lowest, which undoes PutU64.
  for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

}  // namespace

std::string KeptName(std::int64_t number) {
  return "kept-" + std::to_string(number);
}

bool KeepFile(const std::string& from, const std::string& kept) {
  if (MakeHardLink(from, kept)) return false;
  std::error_code error;
  // With default options copy_file fails when kept already exists, so an existing kept file is
  // never overwritten.
  std::filesystem::copy_file(SystemPath(from), SystemPath(kept), error);
  if (error) ThrowFailure(FileFailure::Create, kept, error);
  return true;
}

// The entries written whole, up to a tail torn by a crash.
Journal ReadJournal(FileStream& journal) {
  Journal read;
  std::vector<JournalEntry>& entries = read.entries;
  // Thousands of entries of a few KiB each: read by the MiB, not by the page.
  journal.SetBufferSize(1 << 20);
  const std::int64_t size = journal.Size();
  std::string header(kJournalHeader.size(), '\0');
  header.resize(journal.ReadSome(header.data(), header.size()));
  UndoChecksum::Kind checksum_kind = UndoChecksum::Kind::Stripes;
  if (header == kJournalHeaderVersion1) {
    checksum_kind = UndoChecksum::Kind::Fnv1a;
  } else if (header != kJournalHeader) {
    // Created, then killed before its header was on the disk: nothing was written yet.
    if (header.size() < kJournalHeader.size() &&
        (header == kJournalHeader.substr(0, header.size()) ||
         header == kJournalHeaderVersion1.substr(0, header.size())))
      return read;
    read.damage = "its journal does not start as one";
    return read;
  }
  std::int64_t position = static_cast<std::int64_t>(kJournalHeader.size());
  for (;;) {
    unsigned char head[9];
    // Fewer than 9 bytes left, none included, is a torn tail and sets no damage.
    if (journal.ReadSome(head, sizeof head) != sizeof head) break;
    UndoChecksum sum(checksum_kind);
    sum.Add(head, sizeof head);
    JournalEntry entry;
    entry.kind = static_cast<char>(head[0]);
    const std::int64_t path_length = static_cast<std::int64_t>(GetU64(head + 1));
    // A length past kMaxPathLength counts as damage, not as a torn tail, and it keeps the resize
    // below bounded.
    if (path_length < 0 || path_length > kMaxPathLength) {
      read.damage = "entry " + std::to_string(entries.size() + 1) + " is not readable";
      break;
    }
    entry.path.resize(static_cast<std::size_t>(path_length));
    if (journal.ReadSome(entry.path.data(), entry.path.size()) != entry.path.size()) break;
    sum.Add(entry.path.data(), entry.path.size());
    unsigned char numbers[24];
    if (journal.ReadSome(numbers, sizeof numbers) != sizeof numbers) break;
    sum.Add(numbers, sizeof numbers);
    entry.a = static_cast<std::int64_t>(GetU64(numbers));
    entry.b = static_cast<std::int64_t>(GetU64(numbers + 8));
    entry.data_count = static_cast<std::int64_t>(GetU64(numbers + 16));
    // The data start after the 9-byte head, the path and 24 bytes of numbers. Example: an entry at
    // 15 with a 10-byte path has its data at 15+9+10+24 = 58.
    entry.data_position = position + 9 + path_length + 24;
    // A count larger than the bytes left is a torn tail, which keeps the exact reads below inside
    // the file.
    if (entry.data_count < 0 || entry.data_count > size - entry.data_position) break;
    char buffer[1 << 16];
    std::int64_t left = entry.data_count;
    while (left > 0) {
      const std::size_t piece =
          static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof buffer));
      journal.ReadExact(buffer, piece);
      sum.Add(buffer, piece);
      left -= static_cast<std::int64_t>(piece);
    }
    unsigned char stored[8];
    if (journal.ReadSome(stored, sizeof stored) != sizeof stored) break;
    const std::int64_t next = entry.data_position + entry.data_count + 8;
    // A mismatch on the file's final entry counts as torn. Only with bytes behind it is it damage.
    // Either way that entry and all after it are dropped.
    if (GetU64(stored) != sum.Value()) {
      if (next < size)
        read.damage = "entry " + std::to_string(entries.size() + 1) + " fails its checksum";
      break;
    }
    position = next;
    entries.push_back(std::move(entry));
  }
  return read;
}

// The checksum takes the head and then the data in the same order as ReadJournal feeds its own.
// When data is null, data_count must be 0, because data is read with no check.
std::int64_t WriteJournalEntry(FileStream& journal, char kind, const std::string& path,
                               std::int64_t a, std::int64_t b, BufferedFileReader* data,
                               std::int64_t data_offset, std::int64_t data_count) {
  std::string head(1, kind);
  PutU64(head, path.size());
  head += path;
  PutU64(head, static_cast<std::uint64_t>(a));
  PutU64(head, static_cast<std::uint64_t>(b));
  PutU64(head, static_cast<std::uint64_t>(data_count));
  UndoChecksum sum(UndoChecksum::Kind::Stripes);
  sum.Add(head.data(), head.size());
  journal.Write(head);
  char buffer[1 << 16];
  std::int64_t at = data_offset;
  for (std::int64_t left = data_count; left > 0;) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof buffer));
    data->ReadAt(at, buffer, piece);
    at += static_cast<std::int64_t>(piece);
    sum.Add(buffer, piece);
    journal.Write(buffer, piece);
    left -= static_cast<std::int64_t>(piece);
  }
  std::string tail;
  PutU64(tail, sum.Value());
  journal.Write(tail);
  // Example: a 10-byte path with 100 data bytes takes 1+8+10+24 = 43 head bytes, 100 data bytes
  // and 8 checksum bytes, 151 in all.
  return static_cast<std::int64_t>(head.size() + tail.size()) + data_count;
}

}  // namespace quorrin::undo_journal
