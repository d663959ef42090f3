#include "handlers/FormatRegistry.h"

#include <string_view>
#include <utility>
#include <vector>

#include "common/Errors.h"
#include "common/PathText.h"
#include "common/ReplacementFile.h"
#include "handlers/OutputNames.h"
#include "handlers/SplitIndex.h"
#include "handlers/StringPool.h"
#include "handlers/TextSplitList.h"
#include "session/JobSession.h"

namespace quorrin {

namespace {

// Writes a string-list file line by line through a fixed buffer, CR LF after every line, into a
// new file that replaces the old one only in Commit.
class LineFileWriter {
 public:
  explicit LineFileWriter(const std::string& path) : file_(path) { buffer_.reserve(kBufferSize); }
  void Line(std::string_view text) {
    if (buffer_.size() + text.size() + 2 > kBufferSize) Flush();
    buffer_ += text;
    buffer_ += "\r\n";
  }
  // A pool text, escaped straight into the buffer; escaping at most doubles its length.
  void PoolLine(std::string_view text) {
    if (buffer_.size() + 2 * text.size() + 2 > kBufferSize) Flush();
    AppendEscapedPoolText(text, buffer_);
    buffer_ += "\r\n";
  }
  void Finish() {
    Flush();
    file_.Finish();
  }
  void Commit() { file_.Commit(); }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  void Flush() {
    file_.Write(buffer_);
    buffer_.clear();
  }

  ReplacementFile file_;
  std::string buffer_;
};

struct DumpSection {
  std::string path;
  std::size_t count;
};

// The outputs go into TargetDir under the text split file's name; that must not be the text
// split file itself or one of its dumps, whose contents would be lost.
void RefuseOutputOverInput(const std::string& output, const std::string& source_path,
                           const StringList& dumps) {
  if (!PathExists(output)) return;
  if (SameFile(output, source_path))
    throw Error(CannotCreateFile(output) + ": it is the text split file");
  for (const std::string& dump : dumps) {
    if (SameFile(output, dump))
      throw Error(CannotCreateFile(output) + ": it is a dump the text split lists");
  }
}

}  // namespace

void SplitText(JobSession& session, const std::string& source_path) {
  const StringList dumps = TextSplitDumps(LoadStringList(source_path), source_path);
  const std::string index_path = SplitIndexPath(session, source_path);
  const std::string pool_path = SplitPoolPath(session, source_path);
  RefuseOutputOverInput(pool_path, source_path, dumps);
  RefuseOutputOverInput(index_path, source_path, dumps);
  const std::string original_path = SplitOriginalPoolPath(pool_path);
  RefuseOutputOverInput(original_path, source_path, dumps);
  StringPool pool;
  // What the index file will hold: per dump its path and count, and the string number of
  // every block of every dump in order.
  std::vector<DumpSection> sections;
  std::vector<std::uint32_t> numbers;
  TTextObject& text_object = session.TextObject;
  constexpr std::size_t kBatch = 4096;
  std::vector<std::string_view> batch;
  // Where a text that does not stand in the dump as it reads is kept while its batch waits.
  std::vector<std::string> scratch_texts(kBatch);

  for (const std::string& dump_path : dumps) {
    text_object.FileName = dump_path;
    // A dump that is not there would leave its blocks out of the pool without a word.
    if (text_object.New(omRead) & static_cast<int>(FileMissing))
      throw Error("Text dump not found: " + dump_path + " (listed in " + source_path + ")");
    const int count = text_object.Count > 0 ? text_object.Count : 0;
    sections.push_back(DumpSection{dump_path, static_cast<std::size_t>(count)});

    session.StartFile("Splitting " + FileNamePart(dump_path) + "...");
    // Texts go to the pool in batches, which it looks up several at a time. They are views
    // into the loaded dump where they can be, so a batch ends before the next dump loads.
    for (int block = 0; block < count; ++block) {
      std::string& scratch = scratch_texts[batch.size()];
      batch.push_back(text_object.ReadView(scratch));
      if (batch.size() == kBatch) {
        pool.AddViews(batch, numbers);
        batch.clear();
      }
      session.OnFileProgress(static_cast<int>(static_cast<std::int64_t>(block) * 100 / count));
    }
    pool.AddViews(batch, numbers);
    batch.clear();
  }

  LineFileWriter pool_file(pool_path);
  LineFileWriter original_file(original_path);
  for (const std::string& text : pool.Texts()) {
    pool_file.PoolLine(text);
    original_file.PoolLine(text);
  }
  pool_file.Finish();
  original_file.Finish();

  LineFileWriter index_file(index_path);
  std::size_t next_number = 0;
  for (const DumpSection& section : sections) {
    index_file.Line(section.path);
    index_file.Line(std::to_string(section.count));
    for (std::size_t i = 0; i < section.count; ++i)
      index_file.Line(StringNumberText(numbers[next_number++]));
  }
  index_file.Finish();
  // All files are complete before any replaces an earlier one: a pool and an index of
  // different splits must never stand side by side.
  pool_file.Commit();
  index_file.Commit();
  original_file.Commit();

  session.Outcome.ResultLog.push_back(index_path);
  session.Outcome.ResultLog.push_back(pool_path);
}

}  // namespace quorrin
