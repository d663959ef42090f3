#include "handlers/FormatRegistry.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/ChangeJournal.h"
#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/PathText.h"
#include "handlers/PackFormat.h"
#include "session/JobSession.h"

namespace quorrin {

namespace {

constexpr char kPadByte = 0x70;  // 'p', over the rest of a data area behind a shorter file
constexpr const char* kNoFileLine = "NULL";

// The file a log line names, opened once: what it is and its size come from the open handle,
// so an existing file costs one open, one status query, its reads and one close. "NULL"
// stands for an entry without data, even if a file of that name lies around.
OpenedPath OpenEditedFile(const std::string& line) {
  if (line.empty() || line == kNoFileLine) return {};
  return FileStream::OpenIfRegularFile(line);
}

void WritePadding(FileStream& pack, std::int64_t count) {
  constexpr std::int64_t kPiece = 1 << 20;
  std::vector<char> pad(static_cast<std::size_t>(std::min(count, kPiece)), kPadByte);
  while (count > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min(count, kPiece));
    pack.Write(pad.data(), piece);
    count -= static_cast<std::int64_t>(piece);
  }
}

// Writes into the pack, seeking only when the next write does not follow the last one.
class PackWriter {
 public:
  explicit PackWriter(FileStream& pack) : pack_(pack) {}

  void MoveTo(std::int64_t position) {
    if (position != position_) pack_.Seek(position);
    position_ = position;
  }
  void CopyFrom(FileStream& from, std::int64_t count) {
    CopyBytes(from, pack_, count);
    position_ += count;
  }
  void Pad(std::int64_t count) {
    WritePadding(pack_, count);
    position_ += count;
  }
  void WriteU32At(std::int64_t position, std::uint32_t value) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    MoveTo(position);
    pack_.Write(bytes, 4);
    position_ += 4;
  }

 private:
  FileStream& pack_;
  std::int64_t position_ = -1;
};

// An edited file that goes into its entry's data area, as planned before the first write.
struct PlannedEntry {
  std::int64_t line;  // index of its log line
  std::int64_t data_field_position;
  std::uint32_t data_offset;
  std::uint32_t old_size;  // the area's room: every byte of it is overwritten
  std::uint32_t new_size;
};

// Whether the next count bytes of both streams are equal.
bool SameBytes(FileStream& a, FileStream& b, std::int64_t count) {
  constexpr std::size_t kPiece = 1 << 16;
  std::vector<char> left(kPiece), right(kPiece);
  while (count > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(count, kPiece));
    a.ReadExact(left.data(), piece);
    b.ReadExact(right.data(), piece);
    if (!std::equal(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(piece), right.begin()))
      return false;
    count -= static_cast<std::int64_t>(piece);
  }
  return true;
}

// Decides what becomes of one edited file: left out (with its reason), unchanged (its bytes
// and size are what the entry holds already) or planned for writing.
std::optional<PlannedEntry> PlanEntry(JobSession& session, FileStream& pack,
                                      std::uint32_t directory_size, const PackEntry& entry,
                                      std::int64_t k, const std::string& line, OpenedPath& edited) {
  const std::int64_t size = edited.size;
  const std::int64_t room = entry.data_size;
  // Writing into an area that overlaps the directory would corrupt the pack for good.
  if (room > 0 && entry.data_offset < directory_size) {
    session.LeaveOut(line + " not inserted: its entry's data area overlaps the pack's directory.");
    return std::nullopt;
  }
  if (size > room) {
    session.LeaveOut(line + " greater by " + std::to_string(size - room) + " bytes.");
    return std::nullopt;
  }
  if (size == room) {
    pack.Seek(entry.data_offset);
    if (SameBytes(pack, edited.stream, size)) {
      ++session.Tally.unchanged;
      return std::nullopt;
    }
  }
  return PlannedEntry{k, entry.data_field_position, entry.data_offset, entry.data_size,
                      static_cast<std::uint32_t>(size)};
}

// Puts one planned file into its entry's data area, padding the rest of the area.
void PutFileBack(JobSession& session, PackWriter& pack, const PlannedEntry& planned) {
  const std::string& line = LineAt(session.InsertLog, planned.line);
  OpenedPath edited = OpenEditedFile(line);
  // The plan, and the record of what it overwrites, hold only for the file as it was planned.
  if (edited.kind != PathKind::RegularFile || edited.size != planned.new_size)
    throw Error(line + " changed while it was being inserted: " + session.InsertTarget);
  pack.MoveTo(planned.data_offset);
  pack.CopyFrom(edited.stream, edited.size);
  if (planned.old_size > planned.new_size) pack.Pad(planned.old_size - planned.new_size);
  if (planned.new_size != planned.old_size)
    pack.WriteU32At(planned.data_field_position + 4, planned.new_size);
  ++session.Tally.put_back;
}

}  // namespace

int InsertPack(JobSession& session, const std::string& message_path, int log_index) {
  // The run's stream must be gone before the pack is opened for our own writing.
  session.TargetStream.Close();
  const std::string& path = session.InsertTarget;
  FileStream pack(path, FileStream::Mode::ReadWrite);
  // The directory is walked through a read stream of its own, so that writing data areas one
  // after another needs no seek. It only ever reads ahead of the records whose DataSize we
  // rewrite, and never reads data areas.
  FileStream directory_stream(path, FileStream::Mode::Read);
  PackDirectory directory(directory_stream, path);

  // Everything that could end the call half-way through the pack is checked first: the whole
  // directory, and a log line for every entry record.
  const std::int64_t records = directory.Validate(false);
  const std::int64_t log_size = static_cast<std::int64_t>(session.InsertLog.size());
  if (log_index < 0 || log_index + records > log_size)
    throw Error(ListIndexOutOfBounds(std::max<std::int64_t>(log_index, log_size)));

  session.StartFile("Processing " + FileNamePart(message_path) + "...");

  // Plan first, so that the undo record gets the original of every area and DataSize about to
  // change, and is synced once for the whole pack, before the first write.
  std::vector<PlannedEntry> plan;
  std::int64_t k = log_index;
  directory.Walk(
      false,
      [&](const PackEntry& entry) {
        const std::int64_t index = k++;
        const std::string& line = LineAt(session.InsertLog, index);
        OpenedPath edited = OpenEditedFile(line);
        switch (edited.kind) {
          case PathKind::None:
            return;
          case PathKind::Directory:
            session.LeaveOut(line + " is a directory, not a file; entry left unchanged.");
            return;
          // A device or FIFO has no size to speak of; taken as an empty file it would pad the
          // whole data area away.
          case PathKind::Other:
            session.LeaveOut(line + " is not a regular file; entry left unchanged.");
            return;
          case PathKind::RegularFile:
            break;
        }
        if (auto planned = PlanEntry(session, pack, directory.Size(), entry, index, line, edited))
          plan.push_back(*planned);
      },
      [&](std::int64_t position) {
        session.OnFileProgress(DirectoryPercent(position, directory.Size()));
      });

  if (session.Journal && !plan.empty()) {
    for (const PlannedEntry& planned : plan) {
      session.Journal->BeforeOverwrite(pack, planned.data_offset, planned.old_size);
      if (planned.new_size != planned.old_size)
        session.Journal->BeforeOverwrite(pack, planned.data_field_position + 4, 4);
    }
    session.Journal->Sync();
  }
  PackWriter writer(pack);
  for (const PlannedEntry& planned : plan) PutFileBack(session, writer, planned);
  directory_stream.Close();
  pack.Close();
  return static_cast<int>(k);
}

}  // namespace quorrin
