#pragma once
// The journal of an undo record as it lies on the disk: a header naming its version, then
// entries of a kind, a path, two numbers and data, each closed by a checksum, so that a tail
// torn by a crash is recognised and ignored. The record that writes it, the rollback and the
// folding of old records all read and write it through these.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/BufferedFileReader.h"
#include "common/FileStream.h"

namespace quorrin::undo_journal {

// The header names the journal's version, which says how its entries are checksummed. Records
// of version 1 (FNV-1a) still read and roll back; new records are written as version 2.
inline constexpr std::string_view kJournalHeader = "QUORRIN UNDO 2\n";
inline constexpr std::string_view kJournalHeaderVersion1 = "QUORRIN UNDO 1\n";
inline constexpr const char* kJournalName = "journal";
inline constexpr char kArea = 'A';    // bytes overwritten in place: a = offset, b = size before
inline constexpr char kWhole = 'F';   // file replaced whole: a = number of its kept file, b = size
inline constexpr char kAbsent = 'N';  // file that did not exist before the run
// A changed file at the end of the run: a = its time of last write (0: unknown), b = its size
// (-1: absent).
inline constexpr char kSizeAfter = 'S';
inline constexpr char kTemporary =
    'T';  // a file of the run's own beside a game file, removed on undo
// A record that stands for several runs, folded into one: a = how many. A rollback passes over
// it, as earlier versions of the program do.
inline constexpr char kFolded = 'R';
inline constexpr char kEnd = 'E';
inline constexpr std::int64_t kMaxPathLength = 1 << 16;

// The name, inside the record, of the file kept whole under number.
std::string KeptName(std::int64_t number);

// Gives the file from a second name, kept: a link where the file system allows, which costs
// nothing, else a copy. Returns true for a copy, which the caller must sync. Raises "Cannot
// create file KEPT".
bool KeepFile(const std::string& from, const std::string& kept);

struct JournalEntry {
  char kind = 0;
  std::string path;
  std::int64_t a = 0;
  std::int64_t b = 0;
  std::int64_t data_position = 0;
  std::int64_t data_count = 0;
};

struct Journal {
  std::vector<JournalEntry> entries;
  // Why the journal cannot be trusted; empty when it can. A crash can only tear its tail: an
  // entry cut short by the end of the file. A bad header or an entry that fails its checksum
  // with more bytes behind it was damaged after it was written, and a rollback would put back
  // only part of the run.
  std::string damage;
};

// The entries written whole, up to a tail torn by a crash.
Journal ReadJournal(FileStream& journal);

// Appends one entry of the current version whose data are data_count bytes of data from
// data_offset on (none when data is null); returns the bytes it took in the journal.
std::int64_t WriteJournalEntry(FileStream& journal, char kind, const std::string& path,
                               std::int64_t a, std::int64_t b, BufferedFileReader* data,
                               std::int64_t data_offset, std::int64_t data_count);

}  // namespace quorrin::undo_journal
