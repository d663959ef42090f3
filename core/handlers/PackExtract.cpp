#include "handlers/FormatRegistry.h"

#include <unordered_set>

#include "common/BufferedFileReader.h"
#include "common/Errors.h"
#include "common/FileNameRule.h"
#include "common/FileStream.h"
#include "common/PathText.h"
#include "handlers/OutputNames.h"
#include "handlers/PackFormat.h"
#include "handlers/PackListing.h"
#include "handlers/TargetPath.h"
#include "session/JobSession.h"

namespace quorrin {

void ExtractPack(JobSession& session, const std::string& path) {
  FileStream pack(path, FileStream::Mode::Read);
  // The directory is read through a stream of its own, so that reading the data areas does
  // not disturb it.
  FileStream directory_stream(path, FileStream::Mode::Read);
  PackDirectory directory(directory_stream, path);
  const std::string pack_base = PackBaseOf(path);

  session.StartFile("Processing " + FileNamePart(path) + "...");

  // A damaged pack, or a chosen entry whose name cannot become a file's name, is refused before
  // any file or log line is written: never a file under another name, never half the entries.
  WalkPackOutputs(
      directory, path, session.EntryNameEncoding,
      [&](const PackEntry& entry, const std::string& rel_name) {
        if (rel_name.empty()) return;
        if (session.ChoosePackEntry && !session.ChoosePackEntry(entry.record, entry.name)) return;
        const std::string problem = PackEntryNameProblem(rel_name);
        if (!problem.empty())
          throw Error("Cannot extract the entry " + NameForMessage(entry.name) + " (record " +
                      std::to_string(entry.record) + ") of the pack " + path + ": " + problem +
                      ". Nothing was written.");
      });
  // Entry names are checked for line breaks by the walk; the pack's path (its source line)
  // and the folder every entry lands in are checked here: a break in either would split
  // the pack's log lines, and the replay would pair entries with the wrong lines.
  const std::string folder = BuildTargetPath(session, path, pack_base + kPathSeparator);
  for (const std::string& logged : {path, folder}) {
    if (logged.find_first_of("\r\n") != std::string::npos)
      throw Error("Cannot log " + logged + ": the path holds a line break.");
  }

  // Data areas mostly follow each other in the file: one read per buffer, not per entry.
  BufferedFileReader data(pack, 1 << 20);
  std::unordered_set<std::string> made_dirs;
  WalkPackOutputs(
      directory, path, session.EntryNameEncoding,
      [&](const PackEntry& entry, const std::string& rel_name) {
        ++session.PackEntriesSeen;
        const bool chosen =
            !session.ChoosePackEntry || session.ChoosePackEntry(entry.record, entry.name);
        if (chosen) ++session.PackEntriesChosen;
        if (rel_name.empty() || !chosen) {
          session.ResultLog.push_back("NULL");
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
        session.TotalExtracted += entry.data_size;
        session.ResultLog.push_back(target);
      },
      [&](std::int64_t position) {
        session.OnFileProgress(DirectoryPercent(position, directory.Size()));
      });
}

}  // namespace quorrin
