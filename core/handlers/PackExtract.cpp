#include "handlers/FormatRegistry.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/BufferedFileReader.h"
#include "common/Errors.h"
#include "common/FileNameRule.h"
#include "common/FileStream.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "common/WindowsNameMapping.h"
#include "handlers/OutputNames.h"
#include "handlers/PackChoice.h"
#include "handlers/PackFormat.h"
#include "handlers/PackListing.h"
#include "handlers/TargetPath.h"
#include "session/JobSession.h"

namespace quorrin {

namespace {

// Below this many files a pack is written by one thread: starting others costs more than
// they save.
constexpr std::int64_t kThreadsFrom = 256;
constexpr unsigned kMostThreads = 4;
// What one system read brings in for the small areas that follow each other in the file.
constexpr std::size_t kSpan = 256 * 1024;
constexpr std::size_t kMostPerBatch = 64;
constexpr std::size_t kNoFailure = std::numeric_limits<std::size_t>::max();

// One chosen entry with data, in directory order.
struct PackOutput {
  std::string target;
  std::int64_t record;          // the entry record's position
  std::int64_t chosen_through;  // entries chosen up to its record, itself included
  std::uint32_t offset;
  std::uint32_t size;
};

// A directory position the walk reached after a group, and how many outputs lie before it.
struct GroupEnd {
  std::size_t outputs_before;
  std::int64_t position;
};

// Writes the outputs in the file order of their data areas on several threads, each taking
// the next run of areas that one read brings in. The first failure in directory order wins:
// outputs after it are no longer started, those before it are all still written, so that the
// caller can leave exactly what writing them one after the other would have left.
class OrderedWriters {
 public:
  explicit OrderedWriters(const std::vector<PackOutput>& outputs)
      : outputs_(outputs),
        order_(outputs.size()),
        fresh_(outputs.size(), 0),
        taken_(outputs.size(), 0) {
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
      return outputs[a].offset < outputs[b].offset;
    });
  }

  // Writes batch after batch until none is left; after each, between (if any) is called.
  void Work(BufferedFileReader& reader, const std::function<void()>& between) {
    Batch batch;
    while (Claim(reader.BufferSize(), batch)) {
      if (batch.fill) {
        // A failed read is met again, and reported, by the copy of the area it concerns.
        try {
          reader.Fill(batch.start, batch.length);
        } catch (const std::exception&) {
        }
      }
      for (std::size_t k = batch.begin; k < batch.end; ++k) {
        const std::size_t index = order_[k];
        if (index < first_failure_.load(std::memory_order_relaxed)) Write(reader, index);
      }
      done_.fetch_add(batch.end - batch.begin, std::memory_order_relaxed);
      if (between) between();
    }
  }

  // Outputs from index on are never started, as though the output at index had failed with
  // error; called before any work.
  void FailAt(std::size_t index, std::exception_ptr error) {
    first_failure_.store(index);
    failure_error_ = std::move(error);
  }

  // No more batches are handed out.
  void Abandon() {
    std::lock_guard lock(mutex_);
    next_ = order_.size();
  }

  std::size_t Done() const { return done_.load(std::memory_order_relaxed); }

  // Once every thread has finished: the first output in directory order that failed (or
  // kNoFailure) and its error; which outputs were created new, and which found their name taken.
  std::size_t FirstFailure() const { return first_failure_.load(); }
  std::exception_ptr FailureError() const { return failure_error_; }
  bool CreatedNew(std::size_t index) const { return fresh_[index] != 0; }
  bool NameTaken(std::size_t index) const { return taken_[index] != 0; }

 private:
  struct Batch {
    std::size_t begin = 0;  // positions in order_
    std::size_t end = 0;
    bool fill = false;  // small areas, read in together
    std::int64_t start = 0;
    std::size_t length = 0;
  };

  bool Claim(std::size_t span, Batch& batch) {
    std::lock_guard lock(mutex_);
    std::size_t at = next_;
    if (at == order_.size()) return false;
    const PackOutput& first = outputs_[order_[at]];
    batch.begin = at;
    batch.fill = first.size < BufferedFileReader::kSystemCopyFrom;
    batch.start = first.offset;
    std::int64_t end = batch.start + first.size;
    ++at;
    // Large areas go one at a time, copied by the system.
    while (batch.fill && at < order_.size() && at - batch.begin < kMostPerBatch) {
      const PackOutput& next = outputs_[order_[at]];
      const std::int64_t reach = std::max<std::int64_t>(end, std::int64_t{next.offset} + next.size);
      if (next.size >= BufferedFileReader::kSystemCopyFrom ||
          reach - batch.start > static_cast<std::int64_t>(span))
        break;
      end = reach;
      ++at;
    }
    batch.end = at;
    batch.length = static_cast<std::size_t>(end - batch.start);
    next_ = at;
    return true;
  }

  void Write(BufferedFileReader& reader, std::size_t index) {
    const PackOutput& output = outputs_[index];
    try {
      FileStream file = FileStream::CreateNew(output.target);
      if (!file.IsOpen()) {
        // Replacing a file that was there is left for the pass in directory order: an error
        // met before it there must find the old file still in place.
        taken_[index] = 1;
        return;
      }
      fresh_[index] = 1;
      file.SetBufferSize(0);
      reader.CopyTo(output.offset, output.size, file);
      file.Close();
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (index < first_failure_.load(std::memory_order_relaxed)) {
        first_failure_.store(index);
        failure_error_ = std::current_exception();
      }
    }
  }

  const std::vector<PackOutput>& outputs_;
  std::vector<std::size_t> order_;  // output indexes by data offset
  // One byte per output, each written only by the thread that writes the output.
  std::vector<char> fresh_;
  std::vector<char> taken_;
  std::mutex mutex_;
  std::size_t next_ = 0;  // guarded by mutex_
  std::atomic<std::size_t> first_failure_{kNoFailure};
  std::exception_ptr failure_error_;  // guarded by mutex_
  std::atomic<std::size_t> done_{0};
};

// Writes every chosen entry one after the other in directory order.
void WriteInDirectoryOrder(JobSession& session, const std::string& path, PackDirectory& directory,
                           FileStream& pack) {
  // Data areas mostly follow each other in the file: one read per buffer, not per entry.
  BufferedFileReader data(pack, 1 << 20);
  std::unordered_set<std::string> made_dirs;
  WalkPackOutputs(
      directory, path, session.Inputs,
      [&](const PackEntry& entry, const std::string& rel_name) {
        ++session.Outcome.PackEntriesSeen;
        const bool chosen = IsChosen(session.Inputs.ChoosePackEntry, entry.record, entry.name);
        if (chosen) ++session.Outcome.PackEntriesChosen;
        if (rel_name.empty() || !chosen) {
          session.Outcome.ResultLog.emplace_back(kNoFileLine);
          return;
        }
        // MakeTargetPath, looking at each output directory once per pack rather than once
        // per entry: a pack has few extensions and many entries.
        const std::string target = BuildTargetPath(session, path, rel_name);
        if (made_dirs.insert(DirectoryPart(target)).second) CreateDirectoriesOf(target);
        FileStream output(target, FileStream::Mode::Create);
        // The bytes come in large pieces from the pack's buffer: a stream buffer would only
        // copy them once more and ask the system for a block size first.
        output.SetBufferSize(0);
        data.CopyTo(entry.data_offset, entry.data_size, output);
        output.Close();
        session.Outcome.TotalExtracted += entry.data_size;
        session.Outcome.ResultLog.push_back(target);
      },
      [&](std::int64_t position) {
        session.OnFileProgress(DirectoryPercent(position, directory.Size()));
      });
}

// Writes the chosen entries on threads threads, leaving the same files, log lines and error
// as WriteInDirectoryOrder.
void WriteOnThreads(JobSession& session, const std::string& path, PackDirectory& directory,
                    FileStream& pack, unsigned threads) {
  std::vector<PackOutput> outputs;
  std::vector<GroupEnd> group_ends;
  std::int64_t records = 0;
  std::int64_t chosen = 0;
  WalkPackOutputs(
      directory, path, session.Inputs,
      [&](const PackEntry& entry, const std::string& rel_name) {
        ++records;
        if (!IsChosen(session.Inputs.ChoosePackEntry, entry.record, entry.name)) return;
        ++chosen;
        if (rel_name.empty()) return;
        outputs.push_back({BuildTargetPath(session, path, rel_name), entry.record, chosen,
                           entry.data_offset, entry.data_size});
      },
      [&](std::int64_t position) {
        group_ends.push_back({outputs.size(), position});
      });

  // Every output directory is made before the first file; those made for outputs after a
  // failure are taken away again, as they would never have been made. A directory that cannot
  // be made fails its first output, as it would one after the other.
  std::vector<std::pair<std::size_t, std::string>> made_dirs;
  std::size_t folder_failure = kNoFailure;
  std::exception_ptr folder_error;
  {
    std::unordered_set<std::string> seen_dirs;
    std::vector<std::string> levels;
    for (std::size_t i = 0; i < outputs.size() && folder_failure == kNoFailure; ++i) {
      if (!seen_dirs.insert(DirectoryPart(outputs[i].target)).second) continue;
      levels.clear();
      try {
        CreateDirectoriesOf(outputs[i].target, &levels);
      } catch (...) {
        folder_failure = i;
        folder_error = std::current_exception();
      }
      for (std::string& level : levels) made_dirs.emplace_back(i, std::move(level));
    }
  }

  std::size_t next_group = 0;
  auto report_progress = [&](std::size_t done) {
    while (next_group < group_ends.size() && group_ends[next_group].outputs_before <= done) {
      session.OnFileProgress(DirectoryPercent(group_ends[next_group].position, directory.Size()));
      ++next_group;
    }
  };

  OrderedWriters writers(outputs);
  if (folder_error) writers.FailAt(folder_failure, folder_error);
  {
    std::vector<std::thread> helpers;
    // Helpers are always joined, even when the progress report throws.
    struct JoinHelpers {
      OrderedWriters& writers;
      std::vector<std::thread>& helpers;
      ~JoinHelpers() {
        writers.Abandon();
        for (std::thread& helper : helpers) helper.join();
      }
    } join{writers, helpers};
    for (unsigned t = 1; t < threads; ++t) {
      helpers.emplace_back([&writers, &path] {
        // A helper that cannot open the pack leaves its share to the others.
        std::optional<FileStream> own;
        try {
          own.emplace(path, FileStream::Mode::Read);
        } catch (const std::exception&) {
          return;
        }
        BufferedFileReader reader(*own, kSpan);
        writers.Work(reader, nullptr);
      });
    }
    BufferedFileReader reader(pack, kSpan);
    writers.Work(reader, [&] { report_progress(writers.Done()); });
  }

  // The outputs whose name was taken, one after the other as before; then whatever follows
  // the first failure is taken away.
  std::size_t failure = writers.FirstFailure();
  std::exception_ptr error = writers.FailureError();
  BufferedFileReader data(pack, 1 << 20);
  for (std::size_t i = 0; i < std::min(failure, outputs.size()); ++i) {
    if (!writers.NameTaken(i)) continue;
    try {
      FileStream output(outputs[i].target, FileStream::Mode::Create);
      output.SetBufferSize(0);
      data.CopyTo(outputs[i].offset, outputs[i].size, output);
      output.Close();
    } catch (...) {
      failure = i;
      error = std::current_exception();
      break;
    }
  }
  if (failure != kNoFailure) {
    std::error_code ignored;
    for (std::size_t i = failure + 1; i < outputs.size(); ++i)
      if (writers.CreatedNew(i)) std::filesystem::remove(SystemPath(outputs[i].target), ignored);
    for (auto made = made_dirs.rbegin(); made != made_dirs.rend(); ++made)
      if (made->first > failure) std::filesystem::remove(SystemPath(made->second), ignored);
  } else {
    report_progress(outputs.size());
  }

  // The log lines and counts of the entries a single thread would have finished.
  const std::size_t finished = std::min(failure, outputs.size());
  const std::int64_t logged_records = failure == kNoFailure ? records : outputs[failure].record;
  std::size_t next_output = 0;
  for (std::int64_t record = 0; record < logged_records; ++record) {
    if (next_output < finished && outputs[next_output].record == record) {
      session.Outcome.TotalExtracted += outputs[next_output].size;
      session.Outcome.ResultLog.push_back(std::move(outputs[next_output].target));
      ++next_output;
    } else {
      session.Outcome.ResultLog.emplace_back(kNoFileLine);
    }
  }
  if (failure == kNoFailure) {
    session.Outcome.PackEntriesSeen += records;
    session.Outcome.PackEntriesChosen += chosen;
    return;
  }
  session.Outcome.PackEntriesSeen += outputs[failure].record + 1;
  session.Outcome.PackEntriesChosen += outputs[failure].chosen_through;
  std::rethrow_exception(error);
}

}  // namespace

void ExtractPack(JobSession& session, const std::string& path) {
  FileStream pack(path, FileStream::Mode::Read);
  // The directory is read through a stream of its own, so that reading the data areas does
  // not disturb it.
  FileStream directory_stream(path, FileStream::Mode::Read);
  PackDirectory directory(directory_stream, path);

  session.StartFile("Processing " + FileNamePart(path) + "...");

  // A damaged pack, or a chosen entry whose name cannot become a file's name, is refused before
  // any file or log line is written: never a file under another name, never half the entries.
  std::int64_t files = 0;
  WalkPackOutputs(directory, path, session.Inputs,
                  [&](const PackEntry& entry, const std::string& rel_name) {
                    if (rel_name.empty()) return;
                    if (!IsChosen(session.Inputs.ChoosePackEntry, entry.record, entry.name)) return;
                    // A mapped name holds "%XX", which a name kept as it is never does.
                    if (session.Inputs.WindowsNames && UnmapNameForWindows(rel_name) != rel_name)
                      session.NamesMapped = true;
                    const std::string problem = PackEntryNameProblem(rel_name);
                    if (!problem.empty())
                      throw Error("Cannot extract the entry " + NameForMessage(entry.name) +
                                  " (record " + std::to_string(entry.record) + ") of the pack " +
                                  path + ": " + problem + ". Nothing was written.");
                    ++files;
                  });
  // Entry names are checked for line breaks by the walk; the pack's path (its source line)
  // and the folder every entry lands in are checked here: a break in either would split
  // the pack's log lines, and the replay would pair entries with the wrong lines.
  const std::string folder = BuildTargetPath(
      session, path, PackFolderOf(path, session.Inputs.WindowsNames) + kPathSeparator);
  for (const std::string& logged : {path, folder}) {
    if (logged.find_first_of("\r\n") != std::string::npos)
      throw Error("Cannot log " + logged + ": the path holds a line break.");
  }

  // Creating many small files is mostly the system's work, which several cores share.
  unsigned threads = 1;
  if (session.Inputs.PackThreads > 0) {
    threads = static_cast<unsigned>(session.Inputs.PackThreads);
  } else if (files >= kThreadsFrom) {
    threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
  }
  if (threads == 1) {
    WriteInDirectoryOrder(session, path, directory, pack);
  } else {
    WriteOnThreads(session, path, directory, pack, threads);
  }
}

}  // namespace quorrin
