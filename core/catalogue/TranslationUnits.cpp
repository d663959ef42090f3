#include "catalogue/TranslationUnits.h"

#include <filesystem>
#include <optional>
#include <set>

#include "catalogue/PoCatalogue.h"
#include "common/Errors.h"
#include "common/FileStream.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "handlers/KeptPool.h"
#include "handlers/OutputNames.h"
#include "handlers/ScriptScan.h"
#include "handlers/SplitIndex.h"
#include "handlers/StringPool.h"
#include "handlers/TextSplitList.h"
#include "jobs/FileTypes.h"
#include "jobs/InsertionRun.h"
#include "jobs/ProjectList.h"
#include "session/JobKinds.h"
#include "session/JobSession.h"
#include "textobject/Textobject.h"

namespace quorrin {

namespace {

namespace fs = std::filesystem;

fs::path Absolute(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(NativePath(path), error);
  return (error ? NativePath(path) : absolute).lexically_normal();
}

// One name per file, so that two sections naming the same file are told from two files.
std::string FileKey(const std::string& path) {
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(NativePath(path), error);
  return error ? path : Utf8Path(canonical);
}

struct LogPlace {
  std::string path;
  fs::path folder;
  // A relative path in a log is taken beside the log, as a project list takes its logs.
  std::string Resolve(const std::string& line) const {
    if (line.empty() || !NativePath(line).is_relative()) return line;
    return Utf8Path(folder / NativePath(line));
  }
  // A file's name relative to the log's folder; a file on another drive (where no relative
  // name leads) by its name alone, so that no path of this machine goes into a catalogue.
  std::string NameOf(const std::string& file) const {
    const fs::path relative = Absolute(file).lexically_relative(folder);
    return relative.empty() ? FileNamePart(file) : GenericUtf8Path(relative);
  }
};

// The entries of a script's listing: every string followed by CR LF. A script string never
// holds CR LF (it ends the script's line), so this gives strings with other line breaks back
// whole; nothing when the file is not such a list.
std::optional<StringList> ReadListing(const std::string& listing_path) {
  const std::string data = ReadWholeFile(listing_path);
  StringList entries;
  std::size_t start = 0;
  while (start < data.size()) {
    const std::size_t end = data.find("\r\n", start);
    if (end == std::string::npos) return std::nullopt;
    entries.push_back(data.substr(start, end - start));
    start = end + 2;
  }
  return entries;
}

struct ScannedString {
  std::string text;
  std::size_t line;
};

std::vector<ScannedString> ScanScript(const std::string& script_path) {
  const std::string data = ReadWholeFile(script_path);
  const std::string_view bytes(data);
  const std::string_view scanned = ScannedPart(bytes);
  std::vector<ScannedString> strings;
  std::size_t line_number = 0;
  WalkScriptLines(
      bytes,
      [&](ScriptLine line) {
        ++line_number;
        if (!line.ended) return;
        ScanScriptLine(scanned, line.begin, line.end, [&](ScriptString found) {
          strings.push_back(
              {std::string(scanned.substr(found.begin, found.end - found.begin)), line_number});
        });
      },
      [](int) {});
  return strings;
}

// Every block of a dump as the run's own handlers read it.
StringList ReadDumpBlocks(const std::string& dump_path, const std::string& named_by) {
  TTextObject dump;
  SetRunTextSettings(dump);
  dump.FileName = dump_path;
  if (dump.New(omRead) & static_cast<int>(FileMissing))
    throw Error("Text dump not found: " + dump_path + " (named by " + named_by + ")");
  // Blocks pair with strings by their numbers, as the insertion reads them.
  if (!dump.HeadsAsWritten())
    throw Error("Text dump not headed [0x00000000], [0x00000001], ... in order: " + dump_path);
  StringList blocks;
  for (int i = 0; i < dump.Count; ++i) blocks.push_back(dump.Read());
  return blocks;
}

class Collector {
 public:
  TranslationSet set;

  void AddLog(const std::string& log_path) {
    const StringList log = LoadResultLog(log_path);
    LogPlace place{log_path, Absolute(log_path).parent_path()};
    std::optional<TJobKind> kind;
    std::size_t i = 0;
    while (i < log.size()) {
      std::optional<LogKeywordLine> keyword = ReadLogKeywordLine(log[i]);
      ++i;
      if (!keyword) continue;
      if (keyword->keyword == kFormatKeyword) {
        kind = KindOfFormatName(FirstWord(keyword->value));
      } else if (keyword->keyword == kSourceKeyword && kind == jkScript) {
        const std::string dump = place.Resolve(LineAt(log, static_cast<std::int64_t>(i)));
        AddScript(place, log, place.Resolve(keyword->value), dump);
        ++i;
      } else if (keyword->keyword == kSourceKeyword && kind == jkTextSplit) {
        const std::string index = place.Resolve(LineAt(log, static_cast<std::int64_t>(i)));
        const std::string pool = place.Resolve(LineAt(log, static_cast<std::int64_t>(i) + 1));
        AddSplit(place, place.Resolve(keyword->value), index, pool);
        i += 2;
      }
    }
  }

 private:
  std::set<std::string> seen_files_;

  // A new store, or none when its file came before.
  std::optional<std::size_t> NewStore(TextStore::Kind kind, const std::string& path,
                                      const LogPlace& place) {
    if (!seen_files_.insert(FileKey(path)).second) return std::nullopt;
    const std::string name = place.NameOf(path);
    const auto [earlier, added] = set.store_of_name.emplace(name, set.stores.size());
    if (!added)
      throw Error("Two files give the same message contexts: " + set.stores[earlier->second].path +
                  " and " + path + "; export their logs separately.");
    set.stores.push_back(TextStore{kind, path, name, {}, set.units.size(), {}});
    return set.stores.size() - 1;
  }

  // Gives the store's exported units their contexts: the file's name, with the number of the
  // occurrence among equal texts from the second on.
  void NameUnits(std::size_t store_number) {
    const TextStore& store = set.stores[store_number];
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = store.first_unit; i < set.units.size(); ++i) {
      TranslationUnit& unit = set.units[i];
      if (!unit.exported) {
        unit.context = store.name + ":" + std::to_string(unit.slot);
        continue;
      }
      const std::size_t occurrence = ++seen[unit.original];
      unit.context = occurrence == 1 ? store.name : store.name + " #" + std::to_string(occurrence);
      set.unit_of_source.emplace(std::make_pair(unit.context, unit.original), i);
    }
  }

  void AddScript(const LogPlace& place, const StringList& log, const std::string& script,
                 const std::string& dump) {
    const std::optional<std::size_t> store = NewStore(TextStore::Kind::ScriptDump, dump, place);
    if (!store) return;
    StringList blocks = ReadDumpBlocks(dump, place.path);
    const std::size_t count = blocks.size();

    // The listing keeps the strings as extracted after an insertion has put translations into
    // the script; one of another count belongs to no extraction of this dump.
    std::optional<StringList> listing;
    const std::string listing_path = WrittenListingPath(dump, log);
    set.stores[*store].beside = {listing_path};
    std::error_code error;
    if (fs::is_regular_file(NativePath(listing_path), error)) {
      listing = ReadListing(listing_path);
      if (listing && listing->size() != count) listing.reset();
    }
    if (!listing && count > 0) set.without_sources.push_back(dump);
    std::vector<ScannedString> strings;
    if (!listing || PathExists(script)) strings = ScanScript(script);
    if (!listing && strings.size() != count)
      throw Error("Text dump has " + std::to_string(count) + " blocks, but its script " + script +
                  " has " + std::to_string(strings.size()) + " strings: " + dump);
    const bool lines_known = strings.size() == count;

    const std::string script_name = FileNamePart(script);
    for (std::size_t block = 0; block < count; ++block) {
      TranslationUnit unit;
      unit.reference_path = script;
      unit.reference_file = place.NameOf(script);
      unit.reference_line = lines_known ? strings[block].line : kNoLine;
      // The block's number, from 0, as contexts of the form "FILE:NUMBER" and the export's
      // errors give it: the translator meets one number for a string.
      unit.comment = "script string " + std::to_string(block) + " of " + script_name;
      unit.original = listing ? (*listing)[block] : strings[block].text;
      unit.current = blocks[block];
      unit.store = *store;
      unit.slot = block;
      unit.exported = !unit.original.empty();
      set.units.push_back(std::move(unit));
    }
    set.stores[*store].entries = std::move(blocks);
    NameUnits(*store);
  }

  void AddSplit(const LogPlace& place, const std::string& split, const std::string& index_path,
                const std::string& pool_path) {
    const std::optional<std::size_t> store = NewStore(TextStore::Kind::SplitPool, pool_path, place);
    if (!store) return;
    const std::size_t dumps = CountTextSplitDumps(LoadStringList(split));
    const StringList index = LoadStringList(index_path);
    StringList pool = LoadStringList(pool_path);
    const std::vector<SplitIndexSection> sections =
        ReadSplitIndex(index, index_path, dumps, pool.size(), pool_path);

    // The text of every string number as the game's dumps hold it: its first block.
    struct FirstUse {
      std::string text;
      std::string dump;
      std::size_t block = 0;
      bool found = false;
    };
    std::vector<FirstUse> uses(pool.size());
    for (std::size_t n = 0; n < dumps && n < sections.size(); ++n) {
      const SplitIndexSection& section = sections[n];
      const StringList blocks = ReadDumpBlocks(section.dump_path, index_path);
      if (blocks.size() != section.numbers.size())
        throw Error("Text dump has " + std::to_string(blocks.size()) + " blocks where the index " +
                    index_path + " has " + std::to_string(section.numbers.size()) + ": " +
                    section.dump_path);
      for (std::size_t block = 0; block < blocks.size(); ++block) {
        FirstUse& use = uses[section.numbers[block]];
        if (use.found) continue;
        use = FirstUse{blocks[block], section.dump_path, block, true};
      }
    }

    // The pool as split keeps the texts as extracted after an insertion has put translations
    // into the game's dumps; one of another count belongs to no extraction of this pool.
    const std::optional<StringList> originals = ReadKeptPool(pool_path, pool.size()).lines;
    set.stores[*store].beside = {index_path, SplitOriginalPoolPath(pool_path)};
    if (!originals && !pool.empty()) set.without_sources.push_back(pool_path);

    const std::string split_name = FileNamePart(split);
    for (std::size_t k = 0; k < pool.size(); ++k) {
      TranslationUnit unit;
      unit.reference_path = uses[k].found ? uses[k].dump : pool_path;
      unit.reference_file = place.NameOf(unit.reference_path);
      unit.reference_line = uses[k].found ? uses[k].block : k;
      unit.comment = "text " + std::to_string(k) + " of " + split_name;
      unit.current = UnescapePoolText(pool[k]);
      unit.original = originals       ? UnescapePoolText((*originals)[k])
                      : uses[k].found ? uses[k].text
                                      : unit.current;
      unit.store = *store;
      unit.slot = k;
      unit.exported = uses[k].found && !unit.original.empty();
      set.units.push_back(std::move(unit));
    }
    set.stores[*store].entries = std::move(pool);
    NameUnits(*store);
  }
};

}  // namespace

SourceMatch MatchSource(const TranslationSet& set, const std::string& context,
                        const std::optional<std::string>& source) {
  const auto by_source = [&](const std::string& known_context) {
    if (source) {
      const auto found = set.unit_of_source.find({known_context, *source});
      if (found != set.unit_of_source.end())
        return SourceMatch{SourceMatch::Kind::Found, found->second};
    }
    return SourceMatch{SourceMatch::Kind::Mismatch, 0};
  };
  if (set.store_of_name.contains(context)) return by_source(context);
  const auto number_after = [&](std::size_t mark) -> std::optional<std::size_t> {
    const std::string digits = context.substr(mark);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    return static_cast<std::size_t>(std::stoul(digits));
  };
  // "FILE #N": the N-th of equal texts.
  if (const std::size_t hash = context.rfind(" #"); hash != std::string::npos) {
    const std::optional<std::size_t> n = number_after(hash + 2);
    if (n && *n >= 2 && set.store_of_name.contains(context.substr(0, hash)))
      return by_source(context);
  }
  // "FILE:NUMBER" of earlier exports: the block or pool line of that number.
  if (const std::size_t colon = context.rfind(':'); colon != std::string::npos) {
    const auto store = set.store_of_name.find(context.substr(0, colon));
    const std::optional<std::size_t> n = number_after(colon + 1);
    if (store != set.store_of_name.end() && n) {
      const TextStore& file = set.stores[store->second];
      if (*n < file.entries.size() && source && set.units[file.first_unit + *n].original == *source)
        return SourceMatch{SourceMatch::Kind::Found, file.first_unit + *n};
      return SourceMatch{SourceMatch::Kind::Mismatch, 0};
    }
  }
  return SourceMatch{};
}

StringList ExpandLogPaths(const StringList& paths) {
  StringList logs;
  for (const std::string& path : paths) {
    if (KindOfFileName(path) == jkProjectList) {
      for (std::string& log : LoadProjectList(path)) logs.push_back(std::move(log));
    } else {
      logs.push_back(path);
    }
  }
  return logs;
}

TranslationSet CollectTranslationUnits(const StringList& log_paths) {
  Collector collector;
  for (const std::string& log : log_paths) collector.AddLog(log);
  return std::move(collector.set);
}

}  // namespace quorrin
