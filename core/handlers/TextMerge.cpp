#include "handlers/FormatRegistry.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "common/ReplacementFile.h"
#include "handlers/SplitIndex.h"
#include "handlers/StringPool.h"
#include "handlers/TextSplitList.h"
#include "session/JobSession.h"
#include "textobject/IniBlock.h"

namespace quorrin {

namespace {

namespace fs = std::filesystem;

bool HoldsExactly(const std::string& path, const std::string& bytes) {
  const std::optional<std::int64_t> size = RegularFileSize(path);
  if (!size || static_cast<std::uint64_t>(*size) != bytes.size()) return false;
  return ReadWholeFile(path) == bytes;
}

// One name per file, so that two sections naming the same dump are told apart from two dumps.
std::string FileKey(const std::string& path) {
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(NativePath(path), error);
  return error ? path : Utf8Path(canonical);
}

// An index names the files a merge rewrites, and it is a file a translator (or anybody) can
// edit: only a text dump with the blocks the index gives it is ever replaced.
void RefuseUnlessTheDumpItNames(const JobSession& session, const std::string& dump_path,
                                std::size_t blocks, const std::string& index_path) {
  TTextObject dump = session.TextObject;
  dump.FileName = dump_path;
  const int status = dump.New(omRead);
  if (status != 0 || dump.Count < 0 || static_cast<std::size_t>(dump.Count) != blocks)
    throw Error(dump_path + " is not the text dump " + index_path + " describes (" +
                (status & FileMissing
                     ? std::string("it is missing")
                     : std::to_string(dump.Count) + " blocks where the index has " +
                           std::to_string(blocks)) +
                "); nothing was merged.");
}

}  // namespace

int MergeText(JobSession& session, const std::string& message_path, int log_index) {
  (void)message_path;
  session.TargetStream.Close();
  const std::string& index_path = LineAt(session.InsertLog, log_index);
  const std::string& pool_path =
      LineAt(session.InsertLog, static_cast<std::int64_t>(log_index) + 1);
  const std::size_t dumps = CountTextSplitDumps(LoadStringList(session.InsertTarget));
  const StringList index = LoadStringList(index_path);
  StringList pool = LoadStringList(pool_path);
  const std::vector<SplitIndexSection> sections =
      ReadSplitIndex(index, index_path, dumps, pool.size(), pool_path);
  for (std::string& text : pool) text = UnescapePoolText(text);

  // Every new dump is written in full beside its old one before the first takes its place, so a
  // full disk or a bad path leaves all of them as they were.
  std::vector<std::unique_ptr<ReplacementFile>> pending;
  std::map<std::string, std::size_t> pending_of_file;
  std::string bytes;
  for (std::size_t n = 0; n < dumps; ++n) {
    const SplitIndexSection& section = sections[n];
    session.StartFile("Merging " + FileNamePart(section.dump_path) + "...");
    const std::string key = FileKey(section.dump_path);
    // A dump of no blocks is left as it is: a section of none leaves what an earlier section
    // naming the same dump wrote, as writing the dumps one after another would.
    const std::size_t count = section.numbers.size();
    if (count == 0) {
      ++session.Outcome.Tally.unchanged;
      continue;
    }
    // Otherwise the later section decides what the dump holds.
    if (const auto earlier = pending_of_file.find(key); earlier != pending_of_file.end()) {
      pending[earlier->second].reset();
      pending_of_file.erase(earlier);
    }
    // One that already holds these blocks is left as it is too.
    bytes.clear();
    for (std::size_t block = 0; block < count; ++block) {
      AppendIniBlock(bytes, static_cast<std::uint32_t>(block), pool[section.numbers[block]]);
      session.OnFileProgress(static_cast<int>(block * 100 / count));
    }
    if (HoldsExactly(section.dump_path, bytes)) {
      ++session.Outcome.Tally.unchanged;
      continue;
    }
    RefuseUnlessTheDumpItNames(session, section.dump_path, count, index_path);
    if (session.Inputs.CheckOnly) {
      pending_of_file[key] = pending.size();
      pending.push_back(nullptr);
      continue;
    }
    auto file = std::make_unique<ReplacementFile>(section.dump_path, session.Journal);
    file->Write(bytes);
    file->Finish();
    pending_of_file[key] = pending.size();
    pending.push_back(std::move(file));
  }
  if (session.Inputs.CheckOnly) {
    // Each dump that would be written once, as the run counts it.
    session.Outcome.Tally.put_back += static_cast<std::int64_t>(pending_of_file.size());
    return log_index + 2;
  }
  for (auto& file : pending) {
    if (!file) continue;
    file->Commit();
    ++session.Outcome.Tally.put_back;
  }
  return log_index + 2;
}

}  // namespace quorrin
