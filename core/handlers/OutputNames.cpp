/*
 * Builds the output paths an extractor writes from the session's target directory and the source's
 * name: pack entries, script dumps and listings, and split index and pool files. Pack entry names
 * nest as pack folder, extension folder and numbered file, optionally passed through the Windows
 * name mapping. PackEntryNameProblem checks each element of such a name.
 */
#include "handlers/OutputNames.h"

#include <cstdio>

#include "common/FileNameRule.h"
#include "common/PathText.h"
#include "common/StringList.h"
#include "common/WindowsNameMapping.h"
#include "handlers/TargetPath.h"
#include "session/JobSession.h"

namespace quorrin {

namespace {

std::string FileNumberText(std::int64_t number) {
  char text[24];
  // At least four upper-case hex digits, zero-padded: file number 26 gives "001A", 70000 gives
  // "11170".
  std::snprintf(text, sizeof text, "%04llX", static_cast<unsigned long long>(number));
  return text;
}

std::string SplitBase(const JobSession& session, const std::string& source_path) {
  // Split outputs drop the source's directories: only its file name goes into TargetDir.
  return JoinPath(session.Inputs.TargetDir, FileNamePart(source_path));
}

}  // namespace

std::string ExtensionFolder(const std::string& file_name) {
  // The last dot counts, so "a.tar.gz" gives "GZ"; a name ending in a dot gives an empty folder.
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = file_name.substr(dot + 1);
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return ext;
}

std::string PackBaseOf(const std::string& pack_path) {
  const std::string name = FileNamePart(pack_path);
  // Unlike ExtensionFolder this takes the first dot: "ui.res.pak" gives "ui".
  const std::size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

std::string PackFolderOf(const std::string& pack_path, bool windows_names) {
  const std::string base = PackBaseOf(pack_path);
  return windows_names ? MapNameForWindows(base) : base;
}

std::string PackEntryRelName(const std::string& pack_folder, const std::string& entry_file_name,
                             std::int64_t file_number, bool windows_names) {
  std::string kind = ExtensionFolder(entry_file_name);
  std::string file = FileNumberText(file_number) + "_" + entry_file_name;
  if (windows_names) {
    kind = MapNameForWindows(kind);
    file = MapNameForWindows(file);
  }
  return pack_folder + kPathSeparator + kind + kPathSeparator + file;
}

std::string PackEntryNameProblem(const std::string& rel_name) {
  // The loop runs while start <= size, so the element after the last separator is visited even
  // when it is empty. When no separator is left, end becomes the size and start moves past it,
  // which ends the loop.
  for (std::size_t start = 0; start <= rel_name.size();) {
    std::size_t end = rel_name.find(kPathSeparator, start);
    const bool last = end == std::string::npos;
    if (last) end = rel_name.size();
    // An entry without an extension leaves its kind's folder empty: no element there.
    if (end > start) {
      const std::string element = rel_name.substr(start, end - start);
      const std::string problem = NameProblemOfStoredName(element);
      if (!problem.empty())
        return (last ? "the file " : "the folder ") + NameForMessage(element) +
               " cannot be made: " + problem;
    }
    start = end + 1;
  }
  return {};
}

std::string ScriptDumpPath(const JobSession& session, const std::string& source_path) {
  return BuildTargetPath(session, source_path, FileNamePart(source_path));
}

std::string ScriptListingPath(const std::string& dump_path) {
  const std::string listing = WithFileExtension(dump_path, ".dmp");
  // When replacing the extension leaves the path unchanged, as for a dump already ending in
  // ".dmp", the suffix is appended instead so the listing cannot be the dump itself.
  return listing == dump_path ? dump_path + ".dmp" : listing;
}

// The listing bears the dump's name with ".dmp". When that is a dump itself (of a script named
// *.dmp, this one or another of the run), the listing goes beside its own dump with ".dmp" added,
// so a listing never replaces a dump.
std::string WrittenListingPath(const std::string& dump_path, const StringList& result_log) {
  const std::string listing = ScriptListingPath(dump_path);
  if (SameFile(listing, dump_path)) return dump_path + ".dmp";
  // An existing file at the listing path is avoided only when the result log names it as written
  // by this run; any other existing file there is replaced.
  if (PathExists(listing)) {
    for (const std::string& logged : result_log) {
      if (logged == listing) return dump_path + ".dmp";
    }
  }
  return listing;
}

std::string SplitIndexPath(const JobSession& session, const std::string& source_path) {
  return WithFileExtension(SplitBase(session, source_path), ".idb");
}

std::string SplitPoolPath(const JobSession& session, const std::string& source_path) {
  return WithFileExtension(SplitBase(session, source_path), ".txt");
}

std::string SplitOriginalPoolPath(const std::string& pool_path) {
  return WithFileExtension(pool_path, ".orig");
}

}  // namespace quorrin
