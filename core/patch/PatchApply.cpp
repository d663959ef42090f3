#include "patch/PatchApply.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "common/CountText.h"
#include "common/Errors.h"
#include "common/FileSync.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "common/ReplacementFile.h"
#include "jobs/UndoRecord.h"
#include "jobs/UndoStore.h"
#include "patch/SharedChunks.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

enum class State { Before, After, Missing, Other };

struct Checked {
  const PatchFileEntry* entry = nullptr;
  std::string path;
  State state = State::Other;
  std::optional<std::int64_t> size;
  bool hashed = false;
  Sha256Digest sha{};
};

std::string GamePath(const std::string& game_dir, const std::string& relative) {
  return Utf8Path((NativePath(game_dir) / NativePath(relative)).lexically_normal());
}

// The first element of relative, from game_dir down, that is a symbolic link: a write through
// it would land outside the game folder. Empty when there is none.
std::string LinkOnTheWay(const std::string& game_dir, const std::string& relative) {
  fs::path at = NativePath(game_dir);
  for (const fs::path& element : NativePath(relative)) {
    at /= element;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(at, error);
    if (error || !fs::exists(status)) return {};
    if (fs::is_symlink(status)) return Utf8Path(at.lexically_normal());
  }
  return {};
}

std::string Expected(std::int64_t size, const Sha256Digest& sha) {
  return std::to_string(size) + " bytes, SHA-256 " + DigestText(sha);
}

// The SHA-256 of a file as it is and of what the patch would make of it, in one read: a thread
// of its own sums the file as it is while this one sums the patched file from the same chunks,
// taking the areas' bytes from the patch, so that the check costs about one hash of the file.
struct TwoSums {
  Sha256Digest now;
  Sha256Digest patched;
};

TwoSums HashNowAndPatched(const CheckedPatch& patch, const PatchFileEntry& entry,
                          const std::string& path) {
  constexpr auto kChunk = static_cast<std::int64_t>(SharedChunks::kChunk);
  SharedChunks chunks(path, entry.size_before);
  Sha256 sum_now;
  Sha256 sum_patched;
  std::thread beside([&] {
    try {
      FileStream file = chunks.Open();
      for (std::int64_t k = 0; k < chunks.Count(); ++k) {
        const std::string_view bytes = chunks.Take(k, file);
        sum_now.Add(bytes.data(), bytes.size());
        chunks.Release(k);
      }
    } catch (...) {
      chunks.Fail(std::current_exception());
    }
  });
  try {
    FileStream file = chunks.Open();
    std::vector<char> area_bytes(1 << 16);
    std::unique_ptr<AreaReader> reader;
    std::size_t next_area = 0;
    const std::int64_t count = (entry.size_after + kChunk - 1) / kChunk;
    // Every chunk of the file as it is is taken, also those the patched file does not reach.
    for (std::int64_t k = 0; k < std::max(count, chunks.Count()); ++k) {
      const std::int64_t at = k * kChunk;
      std::string_view now;
      if (k < chunks.Count()) now = chunks.Take(k, file);
      const std::int64_t end = std::min(at + kChunk, entry.size_after);
      // The bytes from `from` up to `to` as they are now.
      auto add_now = [&](std::int64_t from, std::int64_t to) {
        if (to <= from) return;
        if (to > at + static_cast<std::int64_t>(now.size()))
          throw Error(patch.path + " is damaged (its areas leave a gap in " + entry.path +
                      "); no game file was changed.");
        sum_patched.Add(now.data() + (from - at), static_cast<std::size_t>(to - from));
      };
      std::int64_t done = at;
      for (; next_area < entry.areas.size(); ++next_area) {
        const PatchArea& area = entry.areas[next_area];
        if (area.offset >= end) break;
        const std::int64_t start = std::max(area.offset, at);
        const std::int64_t stop = std::min(area.offset + area.length, end);
        add_now(done, start);
        if (!reader) reader = std::make_unique<AreaReader>(patch, area);
        for (std::int64_t left = stop - start; left > 0;) {
          const auto piece =
              static_cast<std::size_t>(std::min<std::int64_t>(left, area_bytes.size()));
          reader->Read(area_bytes.data(), piece);
          sum_patched.Add(area_bytes.data(), piece);
          left -= static_cast<std::int64_t>(piece);
        }
        done = stop;
        if (area.offset + area.length > end) break;  // goes on in the next chunk
        reader.reset();
      }
      add_now(done, end);
      if (k < chunks.Count()) chunks.Release(k);
    }
  } catch (...) {
    chunks.Fail(std::current_exception());
  }
  beside.join();
  chunks.Rethrow();
  return {sum_now.Finish(), sum_patched.Finish()};
}

Checked Check(const CheckedPatch& patch, const PatchFileEntry& entry, const std::string& path) {
  Checked checked;
  checked.entry = &entry;
  checked.path = path;
  std::error_code error;
  const fs::file_status status = fs::status(NativePath(path), error);
  if (!fs::exists(status)) {
    checked.state = entry.absent_before ? State::Before : State::Missing;
    return checked;
  }
  if (!fs::is_regular_file(status)) return checked;
  checked.size = static_cast<std::int64_t>(fs::file_size(NativePath(path), error));
  // Sizes first: a file of neither size is another version without reading it.
  const bool may_be_before = !entry.absent_before && checked.size == entry.size_before;
  const bool may_be_after = checked.size == entry.size_after;
  if (!may_be_before && !may_be_after) return checked;
  if (may_be_before) {
    const TwoSums sums = HashNowAndPatched(patch, entry, path);
    checked.sha = sums.now;
    checked.hashed = true;
    if (checked.sha == entry.sha_before) {
      // The areas must give the file the patch promises before anything is written.
      if (sums.patched != entry.sha_after)
        throw Error(patch.path + " is damaged (its areas do not give " + entry.path +
                    " as it should be); no game file was changed.");
      checked.state = State::Before;
      return checked;
    }
  } else {
    checked.sha = FileSha256(path);
    checked.hashed = true;
  }
  if (may_be_after && checked.sha == entry.sha_after) checked.state = State::After;
  return checked;
}

std::string Refusal(const Checked& checked) {
  const PatchFileEntry& entry = *checked.entry;
  const std::string expected =
      entry.absent_before ? "no such file" : Expected(entry.size_before, entry.sha_before);
  if (checked.state == State::Missing)
    return checked.path + " is missing; the patch expects " + expected + ".";
  std::string found = "not a regular file";
  if (checked.size)
    found = checked.hashed ? Expected(*checked.size, checked.sha)
                           : std::to_string(*checked.size) + " bytes";
  return checked.path + " is another version of the file (" + found + "); the patch expects " +
         expected + ".";
}

void WriteFile(const CheckedPatch& patch, FileStream& patch_file, const Checked& checked,
               UndoRecord& record) {
  const PatchFileEntry& entry = *checked.entry;
  // A new or empty file is written beside and put in its place: the record notes what stood
  // there, where an overwrite in place would have no byte to keep.
  if (entry.absent_before || entry.size_before == 0) {
    // A folder made for a new file stays when the patch is taken off; it holds nothing then.
    CreateDirectoriesOf(checked.path);
    ReplacementFile out(checked.path, &record);
    for (const PatchArea& area : entry.areas)
      UnpackArea(patch, patch_file, area, [&out](const char* bytes, std::size_t count) {
        out.Write(std::string_view(bytes, count));
      });
    out.Commit();
    return;
  }
  FileStream file(checked.path, FileStream::Mode::ReadWrite);
  // A record notes a file's length with the bytes it keeps: a longer file keeps its last byte
  // (so that undo cuts it back), a shorter one the bytes past its new end.
  if (entry.size_after > entry.size_before) record.BeforeOverwrite(file, entry.size_before - 1, 1);
  if (entry.size_after < entry.size_before)
    record.BeforeOverwrite(file, entry.size_after, entry.size_before - entry.size_after);
  for (const PatchArea& area : entry.areas) {
    if (area.offset < entry.size_before)
      record.BeforeOverwrite(file, area.offset,
                             std::min(area.length, entry.size_before - area.offset));
  }
  record.Sync();
  FileStream out(checked.path, FileStream::Mode::ReadWrite);
  out.SetBufferSize(1 << 18);
  for (const PatchArea& area : entry.areas) {
    out.Seek(area.offset);
    UnpackArea(patch, patch_file, area,
               [&out](const char* bytes, std::size_t count) { out.Write(bytes, count); });
  }
  out.Close();
  file.Close();
  if (entry.size_after < entry.size_before) {
    std::error_code error;
    fs::resize_file(NativePath(checked.path), static_cast<std::uintmax_t>(entry.size_after), error);
    if (error) ThrowFailure(FileFailure::Write, checked.path, error);
  }
}

// Whether path has the size after and holds every area of the patch.
bool HoldsAreas(const CheckedPatch& patch, FileStream& patch_file, const PatchFileEntry& entry,
                const std::string& path) {
  if (RegularFileSize(path) != entry.size_after) return false;
  if (entry.absent_before || entry.size_before == 0) return FileSha256(path) == entry.sha_after;
  FileStream file(path, FileStream::Mode::Read);
  file.SetBufferSize(1 << 18);
  bool same = true;
  std::vector<char> written;
  for (const PatchArea& area : entry.areas) {
    file.Seek(area.offset);
    UnpackArea(patch, patch_file, area, [&](const char* bytes, std::size_t count) {
      written.resize(count);
      file.ReadExact(written.data(), count);
      same = same && std::memcmp(written.data(), bytes, count) == 0;
    });
  }
  return same;
}

}  // namespace

PatchApplyReport ApplyPatch(const std::string& patch_path, const std::string& given_game_dir,
                            const std::function<void(const std::string&)>& progress) {
  const CheckedPatch patch = ReadPatch(patch_path);
  const std::string game_dir = AbsolutePathOnDisk(given_game_dir);
  std::error_code error;
  if (!fs::is_directory(NativePath(game_dir), error))
    throw Error("No game folder " + game_dir + "; no game file was changed.");

  // Like an insertion run: whatever an interrupted apply or run left goes back first, before
  // the check, which would take its half-written files for another version of the game.
  const std::vector<std::string> dirs = UndoRecordDirs(game_dir);
  if (!dirs.empty() && !UndoRecordIsComplete(dirs.back())) RollBackUndoRecord(dirs.back());

  PatchApplyReport report;
  std::vector<Checked> to_write;
  std::string refusals;
  for (const PatchFileEntry& entry : patch.manifest.files) {
    const std::string path = GamePath(game_dir, entry.path);
    if (progress) progress(path);
    if (const std::string link = LinkOnTheWay(game_dir, entry.path); !link.empty()) {
      refusals += link + " is a symbolic link; the patch writes only inside the game folder.\n";
      continue;
    }
    Checked checked = Check(patch, entry, path);
    // A file written in place changes under every name it has: one outside the game folder
    // (a copy made with hard links) would change with it.
    const bool in_place = !entry.absent_before && entry.size_before > 0;
    const std::uintmax_t links = HardLinkCount(path);
    if (checked.state == State::Before && in_place && links > 1) {
      refusals += path + " has " + std::to_string(links) +
                  " names (hard links); the patch would change the file under the others too. "
                  "Copy the game without links first.\n";
      continue;
    }
    if (checked.state == State::After)
      ++report.files_already;
    else if (checked.state == State::Before)
      to_write.push_back(std::move(checked));
    else
      refusals += Refusal(checked) + "\n";
  }
  if (!refusals.empty())
    throw Error(refusals + "The patch does not fit this game; no game file was changed.");
  if (to_write.empty()) {
    report.already_applied = true;
    return report;
  }

  UndoRecord record(NextUndoRecordDir(game_dir));
  FileStream patch_file(patch.path, FileStream::Mode::Read);
  patch_file.SetBufferSize(0);
  std::string failure;
  try {
    for (const Checked& checked : to_write) {
      if (progress) progress(checked.path);
      WriteFile(patch, patch_file, checked, record);
      report.bytes_written += checked.entry->BytesWritten();
    }
    // The check showed that these bytes over the file as it was give its SHA-256 after; read
    // back, they show that the file now holds them.
    for (const Checked& checked : to_write) {
      const PatchFileEntry& entry = *checked.entry;
      if (!HoldsAreas(patch, patch_file, entry, checked.path))
        failure = checked.path + " does not hold what the patch should leave (" +
                  Expected(entry.size_after, entry.sha_after) + ")";
    }
  } catch (const std::exception& e) {
    failure = e.what();
  }
  try {
    record.Complete();
  } catch (const std::exception& e) {
    // A record that cannot be completed is rolled back here, as the interrupted run's it is.
    if (failure.empty()) failure = e.what();
  }
  if (!failure.empty()) {
    RollBackUndoRecord(record.Dir());
    if (failure.ends_with('.')) failure.pop_back();
    throw Error(failure + "; every game file was put back as it was.");
  }
  report.files_changed = static_cast<std::int64_t>(to_write.size());
  report.undo_record = record.Dir();
  return report;
}

namespace {

// A patch's own text as a terminal may show it: a control character of a hostile patch could
// move the cursor, retitle the window or fake a line, so each stands as "?" (in the notes, all
// but line breaks and tabs).
std::string Shown(std::string text, bool lines) {
  for (char& c : text) {
    const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    if (control && !(lines && (c == '\n' || c == '\t'))) c = '?';
  }
  return text;
}

}  // namespace

std::string PatchInfoText(const CheckedPatch& patch) {
  const PatchManifest& manifest = patch.manifest;
  std::string text =
      "Title: " + (manifest.title.empty() ? "(none)" : Shown(manifest.title, false)) + "\n";
  if (!manifest.notes.empty()) {
    text += "Notes:\n" + Shown(manifest.notes, true);
    if (manifest.notes.back() != '\n') text += "\n";
  }
  std::int64_t total = 0;
  text += "Files (" + std::to_string(manifest.files.size()) + "):\n";
  for (const PatchFileEntry& file : manifest.files) {
    const std::string before =
        file.absent_before ? "new" : std::to_string(file.size_before) + " bytes";
    text += "  " + file.path + ": " + before + " -> " + std::to_string(file.size_after) +
            " bytes, writes " + std::to_string(file.BytesWritten()) + " bytes in " +
            Counted(file.areas.size(), "area", "areas") + "\n";
    text += "    before SHA-256 " +
            (file.absent_before ? std::string("-") : DigestText(file.sha_before)) +
            "\n    after  SHA-256 " + DigestText(file.sha_after) + "\n";
    total += file.BytesWritten();
  }
  text += "Writes " + std::to_string(total) + " bytes; the patch is " + std::to_string(patch.size) +
          " bytes.\n";
  return text;
}

}  // namespace quorrin
