#include "patch/PatchCreate.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>

#include "common/Errors.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "jobs/FileTypes.h"
#include "jobs/InsertionRun.h"
#include "jobs/ProjectList.h"
#include "jobs/UndoStore.h"
#include "patch/UndoHistory.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 4 << 20;
// Changed bytes are found by blocks; blocks this close together make one area, so that a
// patch does not spend a manifest entry on every few bytes of an edited text.
constexpr std::int64_t kBlock = 64;
constexpr std::int64_t kJoinGap = 256;

struct Range {
  std::int64_t start = 0;
  std::int64_t end = 0;
};

void AddRange(std::vector<Range>& ranges, std::int64_t start, std::int64_t end) {
  if (start >= end) return;
  if (!ranges.empty() && start <= ranges.back().end + kJoinGap) {
    ranges.back().end = std::max(ranges.back().end, end);
    return;
  }
  ranges.push_back({start, end});
}

// The blocks where a and b differ, as ranges of the file from offset on.
void AddDifferences(std::vector<Range>& ranges, const char* a, const char* b, std::size_t count,
                    std::int64_t offset) {
  for (std::size_t at = 0; at < count; at += kBlock) {
    const std::size_t length = std::min<std::size_t>(kBlock, count - at);
    if (std::memcmp(a + at, b + at, length) != 0)
      AddRange(ranges, offset + static_cast<std::int64_t>(at),
               offset + static_cast<std::int64_t>(at + length));
  }
}

std::string Normal(const std::string& path) {
  return AbsolutePathOnDisk(path);
}

std::string ParentOf(const std::string& path) {
  return Utf8Path(NativePath(path).parent_path());
}

// The deepest folder holding every path.
std::string CommonFolder(const std::vector<std::string>& paths) {
  std::optional<fs::path> common;
  for (const std::string& path : paths) {
    const fs::path parent = NativePath(path).parent_path();
    if (!common) {
      common = parent;
      continue;
    }
    fs::path shared;
    auto a = common->begin();
    auto b = parent.begin();
    for (; a != common->end() && b != parent.end() && *a == *b; ++a, ++b) shared /= *a;
    common = shared;
  }
  return common ? Utf8Path(*common) : std::string();
}

// The path of a game file inside game_dir, as the patch names it.
std::string RelativeInside(const std::string& path, const std::string& game_dir) {
  const fs::path relative = NativePath(path).lexically_relative(NativePath(game_dir));
  const std::string text = GenericUtf8Path(relative);
  if (relative.empty() || !PatchPathProblem(text).empty())
    throw Error(path + " lies outside the game folder " + game_dir +
                "; give --game a folder that holds every changed game file.");
  return text;
}

struct LogsRead {
  std::vector<std::string> targets;     // the folders of the logs, where their runs kept undo
  std::vector<std::string> containers;  // the game files the logs name
  std::vector<std::string> logs;        // the logs and project lists themselves
};

LogsRead ReadLogs(const std::vector<std::string>& given) {
  LogsRead read;
  std::vector<std::string> logs;
  for (const std::string& path : given) {
    read.logs.push_back(Normal(path));
    if (KindOfFileName(path) == jkProjectList) {
      for (const std::string& log : LoadProjectList(Normal(path))) logs.push_back(Normal(log));
    } else {
      logs.push_back(Normal(path));
    }
  }
  std::set<std::string> targets;
  for (const std::string& log : logs) {
    for (const std::string& line : LoadResultLog(log)) {
      const std::optional<LogKeywordLine> keyword = ReadLogKeywordLine(line);
      if (keyword && keyword->keyword == kSourceKeyword)
        read.containers.push_back(Normal(keyword->value));
    }
    read.logs.push_back(log);
    if (targets.insert(ParentOf(log)).second) read.targets.push_back(ParentOf(log));
  }
  return read;
}

// The bytes of a game file before the runs, read by chunks: the file it started from, with the
// kept pieces of the journals laid over.
class BeforeReader {
 public:
  BeforeReader(UndoHistory& history, const FileBeforeRuns& file, const std::string& current)
      : history_(history), file_(file) {
    if (file.base == FileBeforeRuns::Base::Absent) return;
    base_ = FileStream(file.base == FileBeforeRuns::Base::Kept ? file.kept_path : current,
                       FileStream::Mode::Read);
    base_.SetBufferSize(0);
    base_size_ = base_.Size();
  }

  // Fills out with the bytes [offset, offset + count) of the file before the runs. When the
  // runs started from the file as it is now, its bytes from offset may be given as read.
  void Read(std::int64_t offset, char* out, std::size_t count, const std::string& name,
            const char* current = nullptr) {
    const std::int64_t end = offset + static_cast<std::int64_t>(count);
    std::int64_t from_base = std::clamp<std::int64_t>(base_size_ - offset, 0, count);
    if (from_base > 0 && current && file_.base == FileBeforeRuns::Base::Current) {
      std::memcpy(out, current, static_cast<std::size_t>(from_base));
    } else if (from_base > 0) {
      base_.Seek(offset);
      base_.ReadExact(out, static_cast<std::size_t>(from_base));
    }
    std::int64_t covered_to = offset + from_base;
    auto it = file_.pieces.upper_bound(offset);
    if (it != file_.pieces.begin()) --it;
    for (; it != file_.pieces.end() && it->second.start < end; ++it) {
      const FileBeforeRuns::Piece& piece = it->second;
      const std::int64_t start = std::max(piece.start, offset);
      const std::int64_t stop = std::min(piece.end, end);
      if (start >= stop) continue;
      FileStream& journal = history_.Journal(piece.journal);
      journal.Seek(piece.journal_offset + (start - piece.start));
      journal.ReadExact(out + (start - offset), static_cast<std::size_t>(stop - start));
      if (start <= covered_to) covered_to = std::max(covered_to, stop);
    }
    if (covered_to < end)
      throw Error("The undo records do not tell the bytes " + name +
                  " had before the insertion runs; give --original DIR, an untouched copy of "
                  "the game.");
  }

 private:
  UndoHistory& history_;
  const FileBeforeRuns& file_;
  FileStream base_;
  std::int64_t base_size_ = 0;
};

// One stretch of a file read both ways: now_count bytes of it as it is now, then_count as it
// was before (none for a file the patch creates), from offset at.
struct Chunk {
  std::int64_t at = 0;
  char* now = nullptr;
  std::size_t now_count = 0;
  char* then = nullptr;
  std::size_t then_count = 0;
};

// Goes through the file's two versions in chunks from the start, read fills each chunk, and sets
// the entry's two sums; compare sees every chunk after its bytes are summed.
template <class Read, class Compare>
void HashBothVersions(PatchFileEntry& entry, Read read, Compare compare) {
  Sha256 sum_before;
  Sha256 sum_after;
  std::vector<char> now_bytes(kChunk);
  std::vector<char> then_bytes(kChunk);
  const std::int64_t both = std::max(entry.size_before, entry.size_after);
  for (std::int64_t at = 0; at < both; at += kChunk) {
    const std::int64_t count = std::min<std::int64_t>(kChunk, both - at);
    Chunk chunk;
    chunk.at = at;
    chunk.now = now_bytes.data();
    chunk.now_count =
        static_cast<std::size_t>(std::clamp<std::int64_t>(entry.size_after - at, 0, count));
    chunk.then = then_bytes.data();
    if (!entry.absent_before)
      chunk.then_count =
          static_cast<std::size_t>(std::clamp<std::int64_t>(entry.size_before - at, 0, count));
    read(chunk);
    // The two sums side by side: the check of a large pack costs about one hash of it.
    std::thread beside([&] { sum_before.Add(chunk.then, chunk.then_count); });
    sum_after.Add(chunk.now, chunk.now_count);
    beside.join();
    compare(chunk);
  }
  entry.sha_before = sum_before.Finish();
  entry.sha_after = sum_after.Finish();
}

// A changed file's entry and the areas of it the patch carries.
struct Planned {
  std::string path;  // absolute
  PatchFileEntry entry;
  std::vector<Range> areas;
};

Planned PlanFromHistory(UndoHistory& history, const std::string& path, const FileBeforeRuns& file) {
  Planned planned;
  planned.path = path;
  const std::optional<std::int64_t> now = RegularFileSize(path);
  if (now != file.size_after_runs) {
    const auto text = [](std::optional<std::int64_t> size) {
      return size ? std::to_string(*size) + " bytes" : std::string("missing");
    };
    throw Error(path + " was changed after the last insertion run (" + text(now) + ", " +
                text(file.size_after_runs) +
                " when the run ended); run the insertion again, or give --original DIR.");
  }
  if (!now) throw Error(path + " is missing; the insertion run left it so.");
  // Of the same size, yet written since: its bytes are no longer only the runs'.
  if (file.modified_after_runs != 0 && FileModifiedTicks(path) != file.modified_after_runs)
    throw Error(path +
                " was changed after the last insertion run (written since the run ended); run "
                "the insertion again, or give --original DIR.");
  PatchFileEntry& entry = planned.entry;
  entry.absent_before = file.base == FileBeforeRuns::Base::Absent;
  entry.size_before = file.size_before;
  entry.size_after = *now;
  const bool same_base = file.base == FileBeforeRuns::Base::Current;

  FileStream current(path, FileStream::Mode::Read);
  current.SetBufferSize(0);
  BeforeReader before(history, file, path);
  HashBothVersions(
      entry,
      [&](const Chunk& chunk) {
        if (chunk.now_count > 0) {
          current.Seek(chunk.at);
          current.ReadExact(chunk.now, chunk.now_count);
        }
        if (chunk.then_count > 0)
          before.Read(chunk.at, chunk.then, chunk.then_count, path, chunk.now);
      },
      [&](const Chunk& chunk) {
        if (!same_base) return;
        // Over a file as it is now, only the kept pieces can differ.
        const std::int64_t at = chunk.at;
        const std::int64_t common =
            at + static_cast<std::int64_t>(std::min(chunk.now_count, chunk.then_count));
        auto it = file.pieces.upper_bound(at);
        if (it != file.pieces.begin()) --it;
        for (; it != file.pieces.end() && it->second.start < common; ++it) {
          const std::int64_t start = std::max(it->second.start, at);
          const std::int64_t stop = std::min(it->second.end, common);
          if (start < stop)
            AddDifferences(planned.areas, chunk.then + (start - at), chunk.now + (start - at),
                           static_cast<std::size_t>(stop - start), start);
        }
      });
  if (same_base)
    AddRange(planned.areas, std::min(entry.size_before, entry.size_after), entry.size_after);
  else if (entry.size_after > 0)
    planned.areas = {{0, entry.size_after}};
  return planned;
}

Planned PlanFromOriginal(const std::string& path, const std::string& original) {
  Planned planned;
  planned.path = path;
  PatchFileEntry& entry = planned.entry;
  FileStream then_file(original, FileStream::Mode::Read);
  FileStream now_file(path, FileStream::Mode::Read);
  then_file.SetBufferSize(0);
  now_file.SetBufferSize(0);
  entry.size_before = then_file.Size();
  entry.size_after = now_file.Size();
  HashBothVersions(
      entry,
      [&](const Chunk& chunk) {
        now_file.ReadExact(chunk.now, chunk.now_count);
        then_file.ReadExact(chunk.then, chunk.then_count);
      },
      [&](const Chunk& chunk) {
        AddDifferences(planned.areas, chunk.then, chunk.now,
                       std::min(chunk.now_count, chunk.then_count), chunk.at);
      });
  AddRange(planned.areas, std::min(entry.size_before, entry.size_after), entry.size_after);
  return planned;
}

// Every regular file below dir but the undo stores.
std::vector<std::string> FilesBelow(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code error;
  fs::recursive_directory_iterator it(NativePath(dir), error), end;
  for (; !error && it != end; it.increment(error)) {
    if (it->path().filename() == kUndoDirName) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(error)) files.push_back(Utf8Path(it->path()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

PatchCreateReport CreatePatch(const PatchCreateOptions& options) {
  PatchCreateReport report;
  const LogsRead logs = ReadLogs(options.logs);
  std::vector<Planned> planned;

  if (options.original_dir.empty()) {
    UndoHistory history;
    for (const std::string& target : logs.targets) history.AddTarget(target);
    if (history.Empty())
      throw Error("No insertion run of these logs left an undo record (looked in " +
                  JoinStringListText(logs.targets) +
                  "); give --original DIR, an untouched copy of the game.");
    std::vector<std::string> named = logs.containers;
    for (const auto& [path, file] : history.Files()) named.push_back(path);
    report.game_dir = options.game_dir.empty() ? CommonFolder(named) : Normal(options.game_dir);
    for (const auto& [path, file] : history.Files()) {
      RelativeInside(path, report.game_dir);
      planned.push_back(PlanFromHistory(history, path, file));
    }
  } else {
    const std::string original = Normal(options.original_dir);
    if (!fs::is_directory(NativePath(original)))
      throw Error("No folder " + original + " to compare with.");
    report.game_dir =
        options.game_dir.empty() ? CommonFolder(logs.containers) : Normal(options.game_dir);
    if (report.game_dir.empty())
      throw Error("The logs name no game file; give --game DIR, the translated game's folder.");
    for (const std::string& path : FilesBelow(report.game_dir)) {
      const std::string there = JoinPath(original, RelativeInside(path, report.game_dir));
      // Files new to the translated game (logs, dumps) are none of the game's.
      if (!RegularFileSize(there)) continue;
      planned.push_back(PlanFromOriginal(path, there));
    }
  }

  // The patch takes the place of what stands at --out: never a file the patch is made from.
  std::vector<std::string> inputs = logs.logs;
  inputs.insert(inputs.end(), logs.containers.begin(), logs.containers.end());
  for (const Planned& file : planned) inputs.push_back(file.path);
  const std::string out = Normal(options.out);
  for (const std::string& input : inputs) {
    if (out == input || SameFile(out, input))
      throw Error("Cannot write the patch over " + input +
                  ", a file it is made from; give --out another file.");
  }
  for (const std::string& target : logs.targets) {
    const std::string store = JoinPath(target, kUndoDirName);
    const fs::path inside = NativePath(out).lexically_relative(NativePath(store));
    if (!inside.empty() && *inside.begin() != "..")
      throw Error("Cannot write the patch into the undo store " + store +
                  "; give --out another file.");
  }
  PatchWriter writer(options.out);
  PatchManifest& manifest = report.manifest;
  manifest.title = options.title;
  manifest.notes = options.notes;
  std::sort(planned.begin(), planned.end(),
            [&](const Planned& a, const Planned& b) { return a.path < b.path; });
  std::vector<char> buffer(kChunk);
  for (Planned& file : planned) {
    PatchFileEntry& entry = file.entry;
    // A run that put back what was there changed nothing a player needs.
    if (!entry.absent_before && entry.size_before == entry.size_after &&
        entry.sha_before == entry.sha_after)
      continue;
    entry.path = RelativeInside(file.path, report.game_dir);
    FileStream source(file.path, FileStream::Mode::Read);
    source.SetBufferSize(0);
    for (const Range& range : file.areas) {
      writer.BeginArea(range.start);
      source.Seek(range.start);
      for (std::int64_t left = range.end - range.start; left > 0;) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::int64_t>(left, buffer.size()));
        source.ReadExact(buffer.data(), piece);
        writer.AddAreaBytes(buffer.data(), piece);
        left -= static_cast<std::int64_t>(piece);
      }
      entry.areas.push_back(writer.EndArea());
    }
    manifest.files.push_back(std::move(entry));
  }
  if (manifest.files.empty())
    throw Error("The insertion runs changed no game file; there is nothing to make a patch of.");
  report.patch_size = writer.Finish(manifest);
  return report;
}

}  // namespace quorrin
