#pragma once
// What the script and text-split sections of result logs offer a translator: one unit per
// script string and per pool text, each with a context that names it for good, and the files
// (dumps and pools) in which the translations are stored.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "common/StringList.h"

namespace quorrin {

// A file that holds texts: a script's text dump (one text per block) or a text split's pool
// (one text per line, escaped).
struct TextStore {
  enum class Kind { ScriptDump, SplitPool };
  Kind kind = Kind::ScriptDump;
  std::string path;
  // Dumps: the block texts as read. Pools: the lines as they stand in the file.
  StringList entries;
};

struct TranslationUnit {
  std::string context;  // "<file relative to its log's folder>:<block or string number>"
  std::string reference_file;
  std::size_t reference_line = 0;  // kNoLine when not known
  std::string comment;
  std::string original;  // the text as the game has it, in the game's code page
  std::string current;   // the text as the dump or pool holds it now
  std::size_t store = 0;
  std::size_t slot = 0;  // block of the dump, or line of the pool
  bool exported = true;  // empty texts and pool lines no block uses stay out of a catalogue
};

struct TranslationSet {
  std::vector<TextStore> stores;
  std::vector<TranslationUnit> units;
  std::map<std::string, std::size_t> unit_of_context;
};

// The logs named by the paths given: result logs as they are, project lists (by their file
// type) as the logs they list.
StringList ExpandLogPaths(const StringList& paths);
// Reads the "TXT" and "RSC" sections of every log; other sections are passed over. A file named
// by several sections or logs gives its units once. Raises Error naming the file for anything
// missing or inconsistent.
TranslationSet CollectTranslationUnits(const StringList& log_paths);

}  // namespace quorrin
