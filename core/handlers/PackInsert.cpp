#include "handlers/FormatRegistry.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "common/BufferedFileReader.h"
#include "common/ChangeJournal.h"
#include "common/CountText.h"
#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/PathText.h"
#include "handlers/OutputNames.h"
#include "handlers/PackFormat.h"
#include "session/JobSession.h"

namespace quorrin {

namespace {

constexpr char kPadByte = 0x70;  // 'p', over the rest of a data area behind a shorter file

// Edited files up to this size are read whole while the pack is planned and written from
// memory, so that a small file costs one open; larger ones, and any past the budget of bytes
// held, are opened again to be written.
constexpr std::int64_t kReadWholeUpTo = std::int64_t{1} << 20;
constexpr std::int64_t kHeldBudget = std::int64_t{64} << 20;

// The file a log line names, opened once: what it is and its size come from the open handle,
// so an existing file costs one open, one status query, its reads and one close. "NULL"
// stands for an entry without data, even if a file of that name lies around.
OpenedPath OpenEditedFile(const std::string& line, std::int64_t read_up_to = -1) {
  if (line.empty() || line == kNoFileLine) return {};
  return FileStream::OpenIfRegularFile(line, read_up_to);
}

// Opens and reads the edited files named by lines, in that order, on a thread of its own a
// bounded window ahead of the thread that takes them: opening and reading 100,000 small files
// is mostly the system's work, which then runs on the second core beside the comparisons and
// the writes. A file that fails to open or read ends the reading there; its error is raised
// when that file is taken, where reading it in turn would have raised it.
class EditedFileReadAhead {
 public:
  EditedFileReadAhead(std::vector<const std::string*> lines, std::int64_t read_up_to)
      : lines_(std::move(lines)),
        read_up_to_(read_up_to),
        files_(std::min(lines_.size(), kFilesAhead)) {
    if (!lines_.empty()) reader_ = std::thread([this] { Run(); });
  }
  ~EditedFileReadAhead() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    room_.notify_one();
    if (reader_.joinable()) reader_.join();
  }
  EditedFileReadAhead(const EditedFileReadAhead&) = delete;
  EditedFileReadAhead& operator=(const EditedFileReadAhead&) = delete;

  // The next file, in the order of the lines.
  OpenedPath Take() {
    std::unique_lock lock(mutex_);
    if (read_ == taken_ && failed_at_ != taken_) {
      taker_waiting_ = true;
      ready_.wait(lock, [&] { return read_ > taken_ || failed_at_ == taken_; });
      taker_waiting_ = false;
    }
    if (failed_at_ == taken_) std::rethrow_exception(error_);
    OpenedPath file = std::move(files_[taken_ % kFilesAhead]);
    ++taken_;
    bytes_ahead_ -= Cost(file);
    const bool wake = reader_waiting_ && HalfEmpty();
    lock.unlock();
    if (wake) room_.notify_one();
    return file;
  }

 private:
  // Enough files ahead to keep both threads busy, few enough bytes to cost no real memory.
  static constexpr std::size_t kFilesAhead = 4096;
  static constexpr std::int64_t kBytesAhead = std::int64_t{16} << 20;
  static constexpr std::size_t kWakeBatch = 64;

  // What a file waiting to be taken holds: its bytes, or an open stream, counted as much as
  // a large file's bytes so that only a few are open at a time.
  static std::int64_t Cost(const OpenedPath& file) {
    if (file.read_whole) return file.size;
    return file.stream.IsOpen() ? kBytesAhead / 16 : 0;
  }

  // A full window waits till half of it was taken: the threads wake each other once per
  // half a window, not once per file.
  bool HalfEmpty() const {
    return read_ - taken_ <= kFilesAhead / 2 && bytes_ahead_ <= kBytesAhead / 2;
  }

  void Run() {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      {
        std::unique_lock lock(mutex_);
        if (i - taken_ >= kFilesAhead || bytes_ahead_ >= kBytesAhead) {
          // The taker may be waiting for a batch that a full window of large files never makes.
          if (taker_waiting_) ready_.notify_one();
          reader_waiting_ = true;
          room_.wait(lock, [&] { return stopping_ || HalfEmpty(); });
          reader_waiting_ = false;
        }
        if (stopping_) return;
      }
      OpenedPath file;
      std::exception_ptr error;
      try {
        file = OpenEditedFile(*lines_[i], read_up_to_);
      } catch (...) {
        error = std::current_exception();
      }
      bool wake = false;
      {
        std::lock_guard lock(mutex_);
        if (error) {
          error_ = error;
          failed_at_ = i;
        } else {
          bytes_ahead_ += Cost(file);
          files_[i % kFilesAhead] = std::move(file);
          read_ = i + 1;
        }
        // A batch at a time: the taking thread is the faster one and would otherwise be woken
        // for every file.
        wake = taker_waiting_ && (error || read_ - taken_ >= kWakeBatch || read_ == lines_.size());
      }
      if (wake) ready_.notify_one();
      if (error) return;
    }
  }

  const std::vector<const std::string*> lines_;
  const std::int64_t read_up_to_;
  std::vector<OpenedPath> files_;  // a ring: line i's file in files_[i % kFilesAhead]
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::size_t read_ = 0;   // the files of lines [0, read_) are read
  std::size_t taken_ = 0;  // and those of [0, taken_) taken
  std::int64_t bytes_ahead_ = 0;
  std::size_t failed_at_ = SIZE_MAX;
  std::exception_ptr error_;
  bool stopping_ = false;
  bool taker_waiting_ = false;
  bool reader_waiting_ = false;
  std::thread reader_;  // last: started once everything it uses is there
};

void WritePadding(FileStream& pack, std::int64_t count) {
  constexpr std::int64_t kPiece = 1 << 20;
  std::vector<char> pad(static_cast<std::size_t>(std::min(count, kPiece)), kPadByte);
  while (count > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min(count, kPiece));
    pack.Write(pad.data(), piece);
    count -= static_cast<std::int64_t>(piece);
  }
}

// Writes into the pack, seeking only when the next write does not follow the last one. Writes
// that follow each other are gathered here and go out together; the stream itself has no
// buffer, as a buffered stream reads a whole buffer at every seek to an area out of file order.
class PackWriter {
 public:
  explicit PackWriter(FileStream& pack) : pack_(pack), pending_(kGather) {}
  // What was gathered goes out even when an error ends the writing, as a stream's buffer would.
  ~PackWriter() {
    try {
      Flush();
    } catch (...) {
    }
  }
  PackWriter(const PackWriter&) = delete;
  PackWriter& operator=(const PackWriter&) = delete;

  void MoveTo(std::int64_t position) {
    if (position == position_) return;
    Flush();
    pack_.Seek(position);
    position_ = position;
  }
  void Write(const char* bytes, std::size_t count) {
    if (used_ + count > kGather) Flush();
    if (count >= kGather) {
      pack_.Write(bytes, count);
    } else {
      std::memcpy(pending_.data() + used_, bytes, count);
      used_ += count;
    }
    position_ += static_cast<std::int64_t>(count);
  }
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  // Copies count bytes of a freshly opened file; large files are copied by the system.
  void CopyFrom(FileStream& from, std::int64_t count) {
    Flush();
    if (count < BufferedFileReader::kSystemCopyFrom || !pack_.CopyInSystem(from, 0, count))
      CopyBytes(from, pack_, count);
    position_ += count;
  }
  void Pad(std::int64_t count) {
    if (count < static_cast<std::int64_t>(kGather)) {
      if (used_ + static_cast<std::size_t>(count) > kGather) Flush();
      std::memset(pending_.data() + used_, kPadByte, static_cast<std::size_t>(count));
      used_ += static_cast<std::size_t>(count);
    } else {
      Flush();
      WritePadding(pack_, count);
    }
    position_ += count;
  }
  void WriteU32At(std::int64_t position, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                           static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
    MoveTo(position);
    Write(bytes, 4);
  }
  void Flush() {
    // Emptied first: a failed write is not tried again by the destructor.
    const std::size_t count = std::exchange(used_, 0);
    if (count > 0) pack_.Write(pending_.data(), count);
  }

 private:
  static constexpr std::size_t kGather = 1 << 18;

  FileStream& pack_;
  std::int64_t position_ = -1;  // where the next write goes, after the gathered bytes
  std::vector<char> pending_;
  std::size_t used_ = 0;
};

// An edited file that goes into the pack, as planned before the first write.
struct PlannedEntry {
  std::int64_t line;  // index of its log line
  std::int64_t data_field_position;
  std::int64_t write_offset;  // where its bytes go
  std::uint32_t old_size;     // the entry's DataSize before
  std::uint32_t new_size;
  // Bytes overwritten at write_offset: the whole area in place (padded behind a shorter
  // file), the file's size when it grows into fill bytes or moves to the end of the pack.
  std::int64_t room;
  bool moved;  // to the end of the pack: DataOffset changes too
  // The file's bytes, when they were read whole while planning and kept for the write.
  std::optional<std::string> held = std::nullopt;
};

// Offsets are 32-bit: no byte of a pack may lie past 4 GiB.
constexpr std::int64_t kPackLimit = std::int64_t{1} << 32;

// Two buffers for the comparisons, made once per pack: zeroing fresh ones for every entry cost
// more than comparing a small file.
struct CompareBuffers {
  static constexpr std::size_t kPiece = 1 << 16;
  std::vector<char> pack = std::vector<char>(kPiece);
  std::vector<char> file = std::vector<char>(kPiece);
};

// Whether the pack's bytes from offset equal the whole file. The pack is read through a
// buffer: entries compared one after another cost one read per buffer.
bool SameBytes(BufferedFileReader& pack, std::int64_t offset, OpenedPath& file,
               CompareBuffers& buffers) {
  std::int64_t count = file.size;
  std::size_t done = 0;
  while (count > 0) {
    const std::size_t piece =
        static_cast<std::size_t>(std::min<std::int64_t>(count, CompareBuffers::kPiece));
    pack.ReadAt(offset, buffers.pack.data(), piece);
    const char* mine = buffers.file.data();
    if (file.read_whole)
      mine = file.bytes.data() + done;
    else
      file.stream.ReadExact(buffers.file.data(), piece);
    if (std::memcmp(buffers.pack.data(), mine, piece) != 0) return false;
    offset += static_cast<std::int64_t>(piece);
    done += piece;
    count -= static_cast<std::int64_t>(piece);
  }
  return true;
}

// Whether the next count bytes of the stream are all fill bytes.
bool AllFill(FileStream& pack, std::int64_t count) {
  constexpr std::size_t kPiece = 1 << 16;
  std::vector<char> bytes(kPiece);
  while (count > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(count, kPiece));
    pack.ReadExact(bytes.data(), piece);
    if (std::any_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(piece),
                    [](char c) { return c != kPadByte; }))
      return false;
    count -= static_cast<std::int64_t>(piece);
  }
  return true;
}

// An entry record met by the walk, with the log line that goes with it.
struct WalkedEntry {
  PackEntry entry;
  std::int64_t line;
};

// Where the bytes behind an entry's data stop being free: the first byte that another entry's
// data area reaches, or the end of the pack.
std::int64_t FreeEnd(const std::vector<WalkedEntry>& entries, std::size_t self,
                     std::int64_t file_size) {
  const PackEntry& own = entries[self].entry;
  const std::int64_t end = std::int64_t{own.data_offset} + own.data_size;
  std::int64_t limit = file_size;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PackEntry& other = entries[i].entry;
    if (i == self || other.data_size == 0) continue;
    const std::int64_t other_end = std::int64_t{other.data_offset} + other.data_size;
    if (other_end > end) limit = std::min(limit, std::max<std::int64_t>(other.data_offset, end));
  }
  return limit;
}

// The stretches of a pack that planned writes cover, kept apart and merged where they touch.
class WrittenAreas {
 public:
  void Add(std::int64_t begin, std::int64_t end) {
    if (begin >= end) return;
    auto it = areas_.upper_bound(begin);
    if (it != areas_.begin() && std::prev(it)->second >= begin) {
      --it;
      begin = it->first;
    }
    while (it != areas_.end() && it->first <= end) {
      end = std::max(end, it->second);
      it = areas_.erase(it);
    }
    areas_.emplace(begin, end);
  }
  bool Overlaps(std::int64_t begin, std::int64_t end) const {
    auto it = areas_.lower_bound(end);
    return it != areas_.begin() && std::prev(it)->second > begin;
  }

 private:
  std::map<std::int64_t, std::int64_t> areas_;  // begin -> end
};

// The pack being planned: its entries, where its end will be after the appends planned so far,
// and what the writes planned so far cover.
struct PackPlan {
  FileStream& pack;
  BufferedFileReader& reader;  // over pack, for the comparisons
  std::uint32_t directory_size;
  std::int64_t file_size;
  const std::vector<WalkedEntry>& entries;
  std::int64_t end;
  WrittenAreas written = {};
  CompareBuffers buffers = {};
};

// Decides what becomes of one edited file: left out (with its reason), unchanged (its bytes
// and size are what the entry holds already) or planned for writing, growing when allowed.
std::optional<PlannedEntry> PlanEntry(JobSession& session, PackPlan& plan, std::size_t self,
                                      const std::string& line, OpenedPath& edited) {
  const PackEntry& entry = plan.entries[self].entry;
  const std::int64_t k = plan.entries[self].line;
  const std::int64_t size = edited.size;
  const std::int64_t room = entry.data_size;
  // The file written at write_offset over overwritten bytes: itself and any padding behind it.
  auto planned = [&](std::int64_t write_offset, std::int64_t overwritten, bool moved) {
    return PlannedEntry{k,
                        entry.data_field_position,
                        write_offset,
                        entry.data_size,
                        static_cast<std::uint32_t>(size),
                        overwritten,
                        moved};
  };
  if (session.Inputs.CheckVerbose)
    session.Status.AddResult(line + ": " + std::to_string(size) + " bytes, area " +
                             std::to_string(room) + " bytes, headroom " +
                             std::to_string(room - size) + " bytes.");
  // Writing into an area that overlaps the directory would corrupt the pack for good.
  if (room > 0 && entry.data_offset < plan.directory_size) {
    session.LeaveOut(line + " not inserted: its entry's data area overlaps the pack's directory.");
    return std::nullopt;
  }
  if (size > room) {
    if (!session.Inputs.GrowPacks) {
      session.LeaveOut(line + " greater by " + std::to_string(size - room) + " bytes.");
      return std::nullopt;
    }
    const std::int64_t end = std::int64_t{entry.data_offset} + room;
    const std::int64_t free_end = FreeEnd(plan.entries, self, plan.file_size);
    if (room > 0 && entry.data_offset + size <= free_end) {
      plan.pack.Seek(end);
      if (AllFill(plan.pack, free_end - end)) {
        if (!session.Inputs.CheckOnly)
          session.Status.AddResult(line + " grew by " + std::to_string(size - room) +
                                   " bytes into the fill bytes behind it, at offset " +
                                   std::to_string(entry.data_offset) + ".");
        return planned(entry.data_offset, size, false);
      }
    }
    if (plan.end + size > kPackLimit) {
      session.LeaveOut(line + " not inserted: moved to the end of " + session.InsertTarget +
                       " it would take the pack past 4 GiB.");
      return std::nullopt;
    }
    const std::int64_t offset = plan.end;
    plan.end += size;
    if (!session.Inputs.CheckOnly)
      session.Status.AddResult(line + " grew by " + std::to_string(size - room) +
                               " bytes and moved to offset " + std::to_string(offset) + ".");
    return planned(offset, size, true);
  }
  // An area that an earlier entry's write covers (entries may share data) is written again, as
  // writing every entry in turn would.
  if (size == room && !plan.written.Overlaps(entry.data_offset, entry.data_offset + room)) {
    if (SameBytes(plan.reader, entry.data_offset, edited, plan.buffers)) {
      ++session.Outcome.Tally.unchanged;
      return std::nullopt;
    }
  }
  return planned(entry.data_offset, room, false);
}

// The planned areas in the order they lie in the pack: the record reads their bytes one after
// another whatever the order of the directory. It holds the bytes from before the run, so the
// order in which undo puts them back makes no difference, even where areas overlap.
std::vector<std::size_t> InFileOrder(const std::vector<PlannedEntry>& plan) {
  std::vector<std::size_t> order(plan.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return plan[a].write_offset < plan[b].write_offset;
  });
  return order;
}

// Puts one planned file into its entry's data area, padding the rest of the area.
// Files not held come from reopened, opened again in the order of the plan.
void PutFileBack(JobSession& session, PackWriter& pack, const PlannedEntry& planned,
                 EditedFileReadAhead& reopened) {
  pack.MoveTo(planned.write_offset);
  if (planned.held) {
    pack.Write(*planned.held);
  } else {
    const std::string& line = LineAt(session.InsertLog, planned.line);
    OpenedPath edited = reopened.Take();
    // The plan, and the record of what it overwrites, hold only for the file as it was planned.
    if (edited.kind != PathKind::RegularFile || edited.size != planned.new_size)
      throw Error(line + " changed while it was being inserted: " + session.InsertTarget);
    if (edited.read_whole)
      pack.Write(edited.bytes);
    else
      pack.CopyFrom(edited.stream, edited.size);
  }
  if (planned.room > planned.new_size) pack.Pad(planned.room - planned.new_size);
  if (planned.moved)
    pack.WriteU32At(planned.data_field_position, static_cast<std::uint32_t>(planned.write_offset));
  if (planned.new_size != planned.old_size)
    pack.WriteU32At(planned.data_field_position + 4, planned.new_size);
  ++session.Outcome.Tally.put_back;
  if (planned.new_size > planned.old_size) ++session.Outcome.Tally.grown;
}

}  // namespace

int InsertPack(JobSession& session, const std::string& message_path, int log_index) {
  // The run's stream must be gone before the pack is opened for our own writing.
  session.TargetStream.Close();
  const std::string& path = session.InsertTarget;
  // A check reads what the run reads and opens nothing for writing.
  FileStream pack(path,
                  session.Inputs.CheckOnly ? FileStream::Mode::Read : FileStream::Mode::ReadWrite);
  // Everything that reads the pack's areas (the comparisons, the undo record) reads through a
  // buffer of its own: a stream buffer as well would refill whole for every area out of file
  // order, reading a buffer's worth for an entry of a few KiB.
  pack.SetBufferSize(0);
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

  // Plan first, so that the undo record gets the original of every area and field about to
  // change, and is synced once for the whole pack, before the first write. Growing needs every
  // entry's area, so the walk only gathers them.
  std::vector<WalkedEntry> entries;
  std::int64_t k = log_index;
  directory.Walk(
      false,
      [&](const PackEntry& entry) {
        entries.push_back({entry, k++});
      },
      [&](std::int64_t position) {
        session.OnFileProgress(DirectoryPercent(position, directory.Size()));
      });

  BufferedFileReader reader(pack, 1 << 18);
  PackPlan pack_plan{
      pack, reader, directory.Size(), directory.FileSize(), entries, directory.FileSize()};
  std::vector<PlannedEntry> plan;
  std::int64_t held_bytes = 0;
  std::vector<const std::string*> lines;
  lines.reserve(entries.size());
  for (const WalkedEntry& walked : entries)
    lines.push_back(&LineAt(session.InsertLog, walked.line));
  EditedFileReadAhead edited_files(std::move(lines), kReadWholeUpTo);
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const std::string& line = LineAt(session.InsertLog, entries[e].line);
    OpenedPath edited = edited_files.Take();
    switch (edited.kind) {
      case PathKind::None:
        continue;
      case PathKind::Directory:
        session.LeaveOut(line + " is a directory, not a file; entry left unchanged.");
        continue;
      // A device or FIFO has no size to speak of; taken as an empty file it would pad the
      // whole data area away.
      case PathKind::Other:
        session.LeaveOut(line + " is not a regular file; entry left unchanged.");
        continue;
      case PathKind::RegularFile:
        break;
    }
    if (auto planned = PlanEntry(session, pack_plan, e, line, edited)) {
      if (!planned->moved)
        pack_plan.written.Add(planned->write_offset, planned->write_offset + planned->room);
      if (edited.read_whole && !session.Inputs.CheckOnly &&
          held_bytes + edited.size <= kHeldBudget) {
        held_bytes += edited.size;
        planned->held = std::move(edited.bytes);
      }
      plan.push_back(std::move(*planned));
    }
  }

  if (session.Inputs.CheckOnly) {
    session.Outcome.Tally.put_back += static_cast<std::int64_t>(plan.size());
    session.Outcome.Tally.grown += std::count_if(plan.begin(), plan.end(), [](const auto& planned) {
      return planned.new_size > planned.old_size;
    });
    return static_cast<int>(k);
  }

  // The files not held are read again while the record is written and synced; those the
  // system copies faster than a read and a write are only opened.
  std::vector<const std::string*> reopened_lines;
  for (const PlannedEntry& planned : plan)
    if (!planned.held) reopened_lines.push_back(&LineAt(session.InsertLog, planned.line));
  EditedFileReadAhead reopened(std::move(reopened_lines), BufferedFileReader::kSystemCopyFrom - 1);

  if (session.Journal && !plan.empty()) {
    // An append is told as an area of no bytes at the old end: the record keeps the length the
    // pack had, and undo cuts it back.
    if (pack_plan.end != pack_plan.file_size)
      session.Journal->BeforeOverwrite(pack, pack_plan.file_size, 0);
    for (const std::size_t p : InFileOrder(plan)) {
      const PlannedEntry& planned = plan[p];
      if (!planned.moved)
        session.Journal->BeforeOverwrite(pack, planned.write_offset, planned.room);
      if (planned.moved)
        session.Journal->BeforeOverwrite(pack, planned.data_field_position, 8);
      else if (planned.new_size != planned.old_size)
        session.Journal->BeforeOverwrite(pack, planned.data_field_position + 4, 4);
    }
    session.Journal->Sync();
  }
  // Written through a stream of its own with a large buffer: small entries one after another
  // then cost one write per buffer, where the reading stream's small buffer cost one each.
  FileStream output(path, FileStream::Mode::ReadWrite);
  output.SetBufferSize(0);
  {
    PackWriter writer(output);
    for (std::size_t p = 0; p < plan.size(); ++p) {
      // A stop ends the pack after the file being written: the record holds every area
      // planned, and the files not written are left out.
      if (session.StopRequested()) {
        const std::int64_t rest = static_cast<std::int64_t>(plan.size() - p);
        session.Status.AddLeftOut(path + ": " +
                                  Counted(rest, "edited file was", "edited files were") +
                                  " not put back: stopped by user.");
        session.Outcome.Tally.left_out += rest;
        session.Outcome.Stopped = true;
        break;
      }
      PutFileBack(session, writer, plan[p], reopened);
    }
    writer.Flush();
  }
  output.Close();
  directory_stream.Close();
  pack.Close();
  return static_cast<int>(k);
}

}  // namespace quorrin
