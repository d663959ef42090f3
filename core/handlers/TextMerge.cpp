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
#include "handlers/CaseFold.h"
#include "handlers/KeptPool.h"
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

// The dump's own block texts, byte for byte (a CR LF inside a text stays one), once it has
// proved to be the dump the index describes. An index is a file a translator (or anybody) can
// edit: only a text dump with the blocks the index gives it is ever replaced.
std::vector<std::string> ReadOwnTexts(const JobSession& session, const std::string& dump_path,
                                      std::size_t blocks, const std::string& index_path) {
  TTextObject dump = session.TextObject;
  dump.FileName = dump_path;
  dump.LinuxFormat = false;
  dump.SingleLine = false;
  const int status = dump.New(omRead);
  if (status != 0 || dump.Count < 0 || static_cast<std::size_t>(dump.Count) != blocks)
    throw Error(dump_path + " is not the text dump " + index_path + " describes (" +
                (status & FileMissing
                     ? std::string("it is missing")
                     : std::to_string(dump.Count) + " blocks where the index has " +
                           std::to_string(blocks)) +
                "); nothing was merged.");
  std::vector<std::string> texts(blocks);
  for (std::string& text : texts) text = dump.Read();
  return texts;
}

// Whether a block keeps its own text: the translator left its pool text as split, and the block
// still holds that text (as the split read it, letter case aside). A block changed since the
// split, by an earlier merge or by the game, takes the pool's text.
class OwnTextRule {
 public:
  explicit OwnTextRule(const TTextObject& split_reader) : split_reader_(split_reader) {}

  bool Keeps(const std::string& own, const std::string& pool_text, const std::string& as_split) {
    if (pool_text != as_split) return false;
    const std::string read = split_reader_.MakeString(own);
    if (read == as_split) return true;
    CaseFoldKeyInto(read, own_key_);
    CaseFoldKeyInto(as_split, split_key_);
    return own_key_ == split_key_;
  }

 private:
  const TTextObject& split_reader_;
  std::string own_key_, split_key_;
};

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

  // The pool as split tells the translator's edits from the texts found. Without it every
  // block takes the pool's text, as before that copy was kept, and the run says so.
  KeptPool kept = ReadKeptPool(pool_path, pool.size());
  const bool own_texts = kept.lines.has_value();
  if (!own_texts) NoteMergedWithoutKeptPool(session.Outcome, pool_path, kept.problem);
  StringList as_split = own_texts ? std::move(*kept.lines) : StringList();
  for (std::string& text : as_split) text = UnescapePoolText(text);
  OwnTextRule own_text(session.TextObject);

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
    std::vector<std::string> texts;
    if (own_texts) {
      // So is a dump all of whose blocks keep their own texts.
      texts = ReadOwnTexts(session, section.dump_path, count, index_path);
      bool changes = false;
      for (std::size_t block = 0; block < count; ++block) {
        const std::uint32_t number = section.numbers[block];
        if (own_text.Keeps(texts[block], pool[number], as_split[number])) continue;
        texts[block] = pool[number];
        changes = true;
      }
      if (!changes) {
        ++session.Outcome.Tally.unchanged;
        continue;
      }
    } else {
      for (const std::uint32_t number : section.numbers) texts.push_back(pool[number]);
    }
    // Otherwise the later section decides what the dump holds.
    if (const auto earlier = pending_of_file.find(key); earlier != pending_of_file.end()) {
      pending[earlier->second].reset();
      pending_of_file.erase(earlier);
    }
    // One that already holds these blocks is left as it is too.
    bytes.clear();
    for (std::size_t block = 0; block < count; ++block) {
      AppendIniBlock(bytes, static_cast<std::uint32_t>(block), texts[block]);
      session.OnFileProgress(static_cast<int>(block * 100 / count));
    }
    if (HoldsExactly(section.dump_path, bytes)) {
      ++session.Outcome.Tally.unchanged;
      continue;
    }
    // Read for its check only: the dump must be the one the index describes.
    if (!own_texts) ReadOwnTexts(session, section.dump_path, count, index_path);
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
