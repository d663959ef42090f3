#include "handlers/FormatRegistry.h"

#include <limits>
#include <memory>

#include "common/FileStream.h"
#include "common/PathText.h"
#include "common/ReplacementFile.h"
#include "handlers/OutputNames.h"
#include "handlers/ScriptScan.h"
#include "session/JobSession.h"
#include "textobject/IniBlock.h"

namespace quorrin {

namespace {

// Counts the strings of a script the way extraction met them, one block each.
std::int64_t CountScriptStrings(std::string_view data) {
  const std::string_view scanned = ScannedPart(data);
  std::int64_t count = 0;
  WalkScriptLines(
      data,
      [&](ScriptLine line) {
        if (line.ended)
          ScanScriptLine(scanned, line.begin, line.end, [&](ScriptString) { ++count; });
      },
      [](int) {});
  return count;
}

// A script's bytes, read into storage that is not zeroed first, as the read writes all of it:
// zeroing megabytes only to overwrite them cost a reinsertion a tenth of its time.
class ScriptBytes {
 public:
  explicit ScriptBytes(const std::string& path) {
    {
      FileStream file(path, FileStream::Mode::Read);
      file.SetBufferSize(0);
      const std::int64_t size = file.Size();
      if (size >= 0 &&
          static_cast<std::uint64_t>(size) < std::numeric_limits<std::size_t>::max() / 2) {
        // One byte more than the size, to see whether the file grew meanwhile.
        const auto expected = static_cast<std::size_t>(size);
        storage_ = std::make_unique_for_overwrite<char[]>(expected + 1);
        const std::size_t got = file.ReadSome(storage_.get(), expected + 1);
        if (got <= expected) {
          bytes_ = std::string_view(storage_.get(), got);
          return;
        }
        storage_.reset();
      }
    }
    // A file that reports no size or grew: read as any whole file is.
    whole_ = ReadWholeFile(path);
    bytes_ = whole_;
  }
  std::string_view Bytes() const { return bytes_; }

 private:
  std::unique_ptr<char[]> storage_;
  std::string whole_;
  std::string_view bytes_;
};

// Why a block's text cannot go between a string's quotes as it is, or nothing when it can. A
// double quote would close the string early and CR LF would end the script line, so a later
// extraction would lose strings; a mark only says the block could not be read.
const char* WhyNotInsertable(std::string_view text) {
  if (text == NoTextMark || text == OutOfTextMark) return "cannot be read";
  if (text.find('"') != std::string_view::npos) return "holds a double quote";
  if (text.find("\r\n") != std::string_view::npos) return "holds CR LF";
  return nullptr;
}

// A script whose dump is missing: when its extraction found no string (the listing beside the
// dump is there and empty, as it never is for a script with strings) and the script still
// holds none, there is nothing to put back and the script counts unchanged. Anything else is
// left out, saying why.
void MissingDump(JobSession& session, const std::string& dump_path) {
  const std::string& script_path = session.InsertTarget;
  const std::string listing_path = WrittenListingPath(dump_path, session.InsertLog);
  const OpenedPath listing = FileStream::OpenIfRegularFile(listing_path, 0);
  if (listing.kind != PathKind::RegularFile || listing.size != 0) {
    session.LeaveOut(script_path + ": left unchanged: its dump " + dump_path + " is missing");
    return;
  }
  session.TargetStream.Close();
  const std::int64_t strings = CountScriptStrings(ReadWholeFile(script_path));
  if (strings != 0) {
    session.LeaveOut(script_path + ": left unchanged: it has " + std::to_string(strings) +
                     " strings, but its extraction found none (its listing " + listing_path +
                     " is empty); extract it again");
    return;
  }
  ++session.Outcome.Tally.unchanged;
}

}  // namespace

int InsertScript(JobSession& session, const std::string& message_path, int log_index) {
  const std::string& dump_path = LineAt(session.InsertLog, log_index);
  if (!PathExists(dump_path)) {
    MissingDump(session, dump_path);
    return log_index;
  }

  // The script is rewritten through a file of our own; the run's stream on it must not stay.
  session.TargetStream.Close();
  const std::string& script_path = session.InsertTarget;
  const ScriptBytes script(script_path);
  const std::string_view data = script.Bytes();
  TTextObject& text_object = session.TextObject;
  text_object.FileName = dump_path;
  text_object.New(omRead);

  session.StartFile("Processing " + FileNamePart(message_path) + "...");

  // Blocks pair with strings by order only, so with another count every pair could be wrong.
  const std::int64_t strings = CountScriptStrings(data);
  if (strings != text_object.Count) {
    session.LeaveOut(script_path + ": left unchanged: it has " + std::to_string(strings) +
                     " strings, but its dump " + dump_path + " has " +
                     std::to_string(text_object.Count) + " blocks");
    return log_index + 1;
  }
  // Blocks pair with strings by their numbers: a head repeated, missing or out of order would
  // blank a string or pour the next block's head into it.
  if (!text_object.HeadsAsWritten()) {
    session.LeaveOut(script_path + ": left unchanged: the blocks of its dump " + dump_path +
                     " are not headed [0x00000000], [0x00000001], ... in order");
    return log_index + 1;
  }

  // The output is the script with the strings' texts replaced. Until a text differs from what
  // its string holds that is the script itself, so it is built only from the first difference
  // on: a reinsertion of unchanged texts neither copies nor compares the script as a whole.
  std::string output;
  bool differs = false;
  std::size_t copied = 0;  // first byte of the script not yet in the output
  const std::string_view bytes(data);
  const std::string_view scanned = ScannedPart(bytes);
  std::uint32_t string_number = 0;
  bool left_out = false;
  std::string scratch;
  WalkScriptLines(
      bytes,
      [&](ScriptLine line) {
        if (!line.ended) return;
        ScanScriptLine(scanned, line.begin, line.end, [&](ScriptString found) {
          const std::uint32_t block = string_number++;
          const std::string_view text = text_object.ReadView(scratch);
          const std::string_view original = bytes.substr(found.begin, found.end - found.begin);
          std::string_view put = text;
          if (const char* why = WhyNotInsertable(text)) {
            const std::string head = "block [" + IniBlockKey(block) + "]";
            session.LeaveOut(
                script_path + ": string " + std::to_string(block) + " left as it was: its " +
                (text == NoTextMark || text == OutOfTextMark ? head : "text in " + head) + " " +
                why + ".");
            left_out = true;
            put = original;
          }
          if (!differs) {
            if (put == original) return;
            differs = true;
            output.reserve(data.size() + data.size() / 8);
          }
          output.append(bytes.substr(copied, found.begin - copied));
          output.append(put);
          copied = found.end;
        });
      },
      [&](int percent) { session.OnFileProgress(percent); });

  if (!differs) {
    // Nothing to write; what was left out has its own results lines.
    if (!left_out) ++session.Outcome.Tally.unchanged;
    return log_index + 1;
  }
  output.append(bytes.substr(copied));
  if (!session.Inputs.CheckOnly) ReplaceFileContents(script_path, output, session.Journal);
  ++session.Outcome.Tally.put_back;
  return log_index + 1;
}

}  // namespace quorrin
