#pragma once
// What the script and text-split sections of result logs offer a translator: one unit per
// script string and per pool text, each with a context that names it for good, and the files
// (dumps and pools) in which the translations are stored.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/StringList.h"

namespace quorrin {

// A file that holds texts: a script's text dump (one text per block) or a text split's pool
// (one text per line, escaped).
struct TextStore {
  enum class Kind { ScriptDump, SplitPool };
  Kind kind = Kind::ScriptDump;
  std::string path;
  // The file's name relative to its log's folder: the first part of its messages' contexts.
  std::string name;
  // Dumps: the block texts as read. Pools: the lines as they stand in the file.
  StringList entries;
  std::size_t first_unit = 0;  // its units are [first_unit, first_unit + entries.size())
  // The files of the extraction beside it: a script's listing, a split's index and kept pool.
  StringList beside;
};

struct TranslationUnit {
  // The file's name when the text occurs once in it, else the name, " #" and which of the equal
  // texts it is (counted from 1, the first has the name alone): a string keeps its context
  // whatever is added, removed or changed around it.
  std::string context;
  std::string reference_path;      // the file the reference names, as found
  std::string reference_file;      // its name relative to its log's folder
  std::size_t reference_line = 0;  // kNoLine when not known
  std::string comment;
  std::string original;  // the text as extracted from the game, in the game's code page
  std::string current;   // the text as the dump or pool holds it now
  std::size_t store = 0;
  std::size_t slot = 0;  // block of the dump, or line of the pool
  bool exported = true;  // empty texts and pool lines no block uses stay out of a catalogue
};

struct TranslationSet {
  std::vector<TextStore> stores;
  std::vector<TranslationUnit> units;
  std::map<std::string, std::size_t> store_of_name;
  // Exported units by context and original text.
  std::map<std::pair<std::string, std::string>, std::size_t> unit_of_source;
  // Files extracted by an earlier version, which kept no copy of their texts as extracted:
  // their units' originals are the texts they hold now.
  StringList without_sources;
};

// What a message's context and source text find in a set.
struct SourceMatch {
  enum class Kind {
    Found,     // the unit of that context whose original is the source text
    Mismatch,  // the context names a file of the set, but no text of it is that source
    Unknown,   // the context names no file of the set
  };
  Kind kind = Kind::Unknown;
  std::size_t unit = 0;
};
// source is the message's msgid in the game's code page, nothing when it cannot be written
// there. Contexts of earlier exports ("FILE:NUMBER", the block or pool line) are found too
// when the text at that number is still the source.
SourceMatch MatchSource(const TranslationSet& set, const std::string& context,
                        const std::optional<std::string>& source);

// The logs named by the paths given: result logs as they are, project lists (by their file
// type) as the logs they list.
StringList ExpandLogPaths(const StringList& paths);
// Reads the "TXT" and "RSC" sections of every log; other sections are passed over. A file named
// by several sections or logs gives its units once. Raises Error naming the file for anything
// missing or inconsistent.
TranslationSet CollectTranslationUnits(const StringList& log_paths);

}  // namespace quorrin
