/*
 * Lists pack directories for the list subcommand. CLI11 fills a shared ListOptions, and the
 * callback only stores a closure in action; List runs when the caller invokes it. List builds a
 * JobSession whose status goes to a stream nobody reads. It gives that session the target
 * directory and name encoding that run would use, then passes each pack to VisitPackRecords. The
 * records come back formatted as tab-separated lines or JSON Lines. A pack's text is buffered
 * whole and written only once its directory has been read without an exception.
 */
#include "ListCommand.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ConsoleStatus.h"
#include "ExitStatus.h"
#include "JsonText.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "handlers/PackListing.h"
#include "session/JobSession.h"

namespace quorrin::cli {

namespace {

struct ListOptions {
  std::vector<std::string> packs;
  std::string target;
  std::string encoding;
  bool json = false;
};

// The longest int64, -9223372036854775808, takes 20 characters, so the 24-byte buffer always holds
// it, and result.ptr marks where the digits end.
void AppendNumber(std::string& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// The name as stored, except that a tab or line break, which would break the line's fields,
// shows as "?"; --json gives every byte.
void AppendPlainName(std::string& out, const std::string& name) {
  // Only the bytes just appended are scanned, so what out already held keeps its own tabs and line
  // breaks.
  const std::size_t start = out.size();
  out += name;
  for (std::size_t i = start; i < out.size(); ++i) {
    if (out[i] == '\t' || out[i] == '\n' || out[i] == '\r') out[i] = '?';
  }
}

void AppendPlainLine(std::string& out, const PackRecord& record) {
  AppendNumber(out, record.record);
  out += '\t';
  AppendNumber(out, record.data_size);
  out += '\t';
  AppendNumber(out, record.data_offset);
  out += '\t';
  AppendPlainName(out, record.name);
  out += '\n';
}

void AppendJsonLine(std::string& out, const std::string& pack, const PackRecord& record) {
  out += "{\"pack\":";
  AppendJsonString(out, pack);
  out += ",\"group\":";
  AppendNumber(out, record.group);
  out += ",\"record\":";
  AppendNumber(out, record.record);
  out += ",\"size\":";
  AppendNumber(out, record.data_size);
  out += ",\"offset\":";
  AppendNumber(out, record.data_offset);
  out += ",\"name\":";
  AppendJsonString(out, record.name);
  out += ",\"output\":";
  if (record.output_path.empty()) {
    out += "null";
  } else {
    AppendJsonString(out, record.output_path);
  }
  out += "}\n";
}

// When the filesystem cannot make the path absolute, the path is used as given, so the listing
// still goes ahead.
std::string Absolute(const std::string& path) {
  std::error_code error;
  auto absolute = std::filesystem::absolute(NativePath(path), error);
  return error ? path : Utf8Path(absolute);
}

int List(const ListOptions& options, std::ostream& out, std::ostream& err) {
  // The session's status messages go into this string stream and are never read, so they reach
  // neither out nor err.
  std::ostringstream no_status;
  ConsoleStatus status(no_status, no_status, false, true);
  // The target as the run command takes it, so the paths are the ones it writes.
  const std::string target = options.target.empty() ? CurrentDirectory() : Absolute(options.target);
  JobSession session(status);
  session.Inputs.TargetDir = target;
  session.Inputs.EntryNameEncoding = options.encoding;
  std::string text;
  for (const std::string& pack : options.packs) {
    text.clear();
    try {
      // The whole directory is read before a line is printed: a damaged pack shows nothing
      // that could pass for a complete listing.
      const std::string absolute = Absolute(pack);
      // A single pack gets no header line. JSON lines never get one, since each names its pack in
      // the "pack" field.
      if (!options.json && options.packs.size() > 1) text += pack + ":\n";
      VisitPackRecords(session, absolute, options.json, [&](const PackRecord& record) {
        if (options.json) {
          AppendJsonLine(text, pack, record);
        } else {
          AppendPlainLine(text, record);
        }
      });
    } catch (const std::exception& e) {
      // The lines of the earlier packs are flushed before the error, so they appear first. Packs
      // after a failing one are not listed.
      out << std::flush;
      err << e.what() << '\n';
      return kExitFailed;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  out << std::flush;
  return kExitOk;
}

}  // namespace

void AddListCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                    std::function<int()>& action) {
  // The options are shared with the callback and the action closure, since both outlive this
  // function. The streams and action are captured by reference, so they must outlive both the
  // parse and the run.
  auto options = std::make_shared<ListOptions>();
  CLI::App* list = app.add_subcommand(
      "list",
      "List the entry records of data packs, one line each in directory order: record "
      "position, data size, data offset and stored name, separated by tabs. Reads only the "
      "packs' directories.");
  list->add_option("packs", options->packs,
                   "WGA data packs; with several, a line \"PATH:\" "
                   "goes before each pack's lines")
      ->required();
  list->add_flag("--json", options->json,
                 "Print JSON Lines: pack, group, record, size, offset, name and the output path "
                 "a full extraction gives (null for a record without data)");
  list->add_option("--target", options->target,
                   "Target directory the output paths of --json are built for. Default: the "
                   "current directory");
  list->add_option("--encoding", options->encoding,
                   "The code page of the entry names for the output paths of --json, as "
                   "for run");
  // Parsing only records the work here; the listing happens when the caller invokes action.
  list->callback([&action, options, &out, &err] {
    action = [options, &out, &err] { return List(*options, out, err); };
  });
}

}  // namespace quorrin::cli
