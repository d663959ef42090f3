#pragma once
// The names of the files an extractor writes, built in one place so that the check of a run's
// outputs before its first write and the extractors themselves always agree.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/StringList.h"

namespace quorrin {

class JobSession;

// The result log's line for a pack record that wrote no file (an entry without data, or one
// not chosen): it keeps the record's place, and insertion writes nothing for it.
inline constexpr std::string_view kNoFileLine = "NULL";

// The folder of an entry's kind: the file name's extension without the ".", ASCII letters
// upper-cased; empty when it has none.
std::string ExtensionFolder(const std::string& file_name);
// A pack's base name: its file-name part before the first "."; empty when it has none.
std::string PackBaseOf(const std::string& pack_path);
// The folder of a pack's entries: PackBaseOf, through MapNameForWindows with windows_names.
std::string PackFolderOf(const std::string& pack_path, bool windows_names);
// Where an entry with data lands, relative to the run's output directory: the pack's folder,
// separator, upper-case extension, separator, hex number, "_", entry file name; with
// windows_names the last two elements go through MapNameForWindows (pack_folder already has).
std::string PackEntryRelName(const std::string& pack_folder, const std::string& entry_file_name,
                             std::int64_t file_number, bool windows_names);
// Why an entry's output name (PackEntryRelName) cannot be a file's name here: the problem of its
// first element that fails NameProblemOfStoredName, as "the folder NAME cannot be made: PROBLEM"
// or "the file NAME cannot be made: PROBLEM"; empty when every element can.
std::string PackEntryNameProblem(const std::string& rel_name);

// A script's text dump: the script's own name at its place below TargetDir.
std::string ScriptDumpPath(const JobSession& session, const std::string& source_path);
// The string listing beside a dump: the dump's name with ".dmp", or with ".dmp" added when
// the dump already is a ".dmp" file.
std::string ScriptListingPath(const std::string& dump_path);
// The listing an extraction wrote for a dump, given the result log as it stood then (or the
// whole log): ScriptListingPath, or the dump's name with ".dmp" added when that would have
// replaced a dump.
std::string WrittenListingPath(const std::string& dump_path, const StringList& result_log);

// A text split's index and string pool files: its name in TargetDir with ".idb" and ".txt".
std::string SplitIndexPath(const JobSession& session, const std::string& source_path);
std::string SplitPoolPath(const JobSession& session, const std::string& source_path);
// The pool as split, kept beside it with ".orig" so that its texts stay known as the sources
// of their translations and the merge tells edited texts from those left as split; no run
// writes it after the extraction.
std::string SplitOriginalPoolPath(const std::string& pool_path);

}  // namespace quorrin
