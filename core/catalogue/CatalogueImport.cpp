#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/PoCatalogue.h"
#include "catalogue/ScratchDirectory.h"
#include "catalogue/TranslationUnits.h"
#include "common/CharText.h"
#include "common/Errors.h"
#include "common/ReplacementFile.h"
#include "handlers/CodePage.h"
#include "handlers/StringPool.h"
#include "session/JobSession.h"
#include "textobject/IniBlock.h"
#include "textobject/Textobject.h"

namespace quorrin {

namespace {

// The charset must be UTF-8, and the game texts' code page the one the import is told.
void CheckHeader(const PoCatalogue& catalogue, const CodePage& code_page,
                 const std::string& catalogue_path) {
  const std::string header = catalogue.header.value_or("");
  const std::string content_type = PoHeaderField(header, "Content-Type").value_or("");
  const std::size_t charset = AsciiLowered(content_type).find("charset=");
  std::string name = charset == std::string::npos ? "" : content_type.substr(charset + 8);
  while (!name.empty() && (name.back() == ' ' || name.back() == ';')) name.pop_back();
  if (CanonicalEncodingName(name) != "UTF-8")
    throw Error("Catalogue is not UTF-8: " + catalogue_path + " declares charset \"" + name +
                "\"; only UTF-8 catalogues are read.");
  const std::optional<std::string> encoding = PoHeaderField(header, kEncodingField);
  if (encoding && CanonicalEncodingName(*encoding) != code_page.CanonicalName())
    throw Error("Catalogue is for another encoding: " + catalogue_path + " holds texts for " +
                *encoding + ", not for " + code_page.Name() + ".");
}

// Why a text cannot go between a script string's quotes, or nothing when it can.
const char* WhyNotForScript(const std::string& text) {
  if (text.find('"') != std::string::npos) return "holds a double quote";
  if (text.find("\r\n") != std::string::npos) return "holds CR LF";
  if (text == NoTextMark || text == OutOfTextMark) return "is a marker of the text dumps";
  return nullptr;
}

struct Change {
  std::size_t unit;
  std::string text;  // in the game's code page
};

// Reads the catalogue and builds every file it changes, completely written beside its old one;
// raises for anything that refuses the whole catalogue, while nothing has been replaced.
std::vector<std::unique_ptr<ReplacementFile>> PrepareImport(const StringList& log_paths,
                                                            const std::string& catalogue_path,
                                                            const std::string& encoding,
                                                            ImportSummary& summary) {
  const CodePage code_page(encoding);
  const PoCatalogue catalogue = ReadPoCatalogue(catalogue_path);
  CheckHeader(catalogue, code_page, catalogue_path);
  const TranslationSet set = CollectTranslationUnits(ExpandLogPaths(log_paths));

  // The new text of every store entry that a message changes, by store.
  std::map<std::size_t, std::map<std::size_t, Change>> changes;
  for (const PoMessage& message : catalogue.messages) {
    if (message.obsolete || message.fuzzy) {
      ++summary.fuzzy;
      continue;
    }
    const std::string context = message.context.value_or("");
    const std::string named =
        "message \"" + context + "\" (msgid \"" + message.id + "\") of " + catalogue_path;
    if (message.id_plural) throw Error("Plural forms are not game texts: " + named);
    if (message.str.empty()) {
      ++summary.untranslated;
      continue;
    }
    // The source text as the game would hold it; a msgid the code page cannot hold is the
    // source of no game text.
    std::optional<std::string> source;
    try {
      source = code_page.FromUtf8(message.id, named);
    } catch (const Error&) {
    }
    const SourceMatch match = message.context ? MatchSource(set, context, source) : SourceMatch{};
    if (match.kind == SourceMatch::Kind::Unknown)
      throw Error("Unknown message context: " + named +
                  " names no script string or pool text of the logs given.");
    if (match.kind == SourceMatch::Kind::Mismatch) {
      summary.passed_over.push_back(context + " \"" + message.id + "\"");
      continue;
    }
    const TranslationUnit& unit = set.units[match.unit];
    std::string text = code_page.FromUtf8(message.str, named);
    if (set.stores[unit.store].kind == TextStore::Kind::ScriptDump) {
      if (const char* why = WhyNotForScript(text))
        throw Error("Translation cannot go into a script string: " + named + " " + why);
    }
    ++summary.applied;
    changes[unit.store][unit.slot] = Change{match.unit, std::move(text)};
  }

  // Every new file is built, and every new dump read back as the insertion will read it,
  // before the first one is written.
  struct Pending {
    std::string path;
    std::string bytes;
  };
  std::vector<Pending> pending;
  std::unique_ptr<ScratchDirectory> scratch;
  for (const auto& [store_number, entries] : changes) {
    const TextStore& store = set.stores[store_number];
    if (store.kind == TextStore::Kind::SplitPool) {
      StringList lines = store.entries;
      bool changed = false;
      for (const auto& [slot, change] : entries) {
        if (UnescapePoolText(lines[slot]) == change.text) continue;
        lines[slot] = EscapePoolText(change.text);
        changed = true;
      }
      if (changed) pending.push_back({store.path, JoinStringListText(lines)});
      continue;
    }
    StringList blocks = store.entries;
    bool changed = false;
    for (const auto& [slot, change] : entries) {
      if (blocks[slot] == change.text) continue;
      blocks[slot] = change.text;
      changed = true;
    }
    if (!changed) continue;
    std::string bytes;
    for (std::size_t block = 0; block < blocks.size(); ++block)
      AppendIniBlock(bytes, static_cast<std::uint32_t>(block), blocks[block]);
    if (!scratch) scratch = std::make_unique<ScratchDirectory>();
    const std::string trial = *scratch / "dump.txt";
    ReplaceFileContents(trial, bytes);
    TTextObject reader;
    SetRunTextSettings(reader);
    reader.FileName = trial;
    reader.New(omRead);
    for (std::size_t block = 0; block < blocks.size(); ++block) {
      const std::string back = reader.Read();
      if (back == blocks[block]) continue;
      const auto change = entries.find(block);
      const std::string context =
          change == entries.end()
              ? store.path + " block " + std::to_string(block)
              : "message \"" + set.units[change->second.unit].context + "\" of " + catalogue_path;
      throw Error("Translation does not read back from the text dump as written: " + context +
                  " (" + store.path + ")");
    }
    pending.push_back({store.path, std::move(bytes)});
  }

  // All new files are complete beside their old ones before the first takes its place.
  std::vector<std::unique_ptr<ReplacementFile>> files;
  for (const Pending& file : pending) {
    files.push_back(std::make_unique<ReplacementFile>(file.path));
    files.back()->Write(file.bytes);
    files.back()->Finish();
  }
  return files;
}

}  // namespace

ImportSummary ImportCatalogue(const StringList& log_paths, const std::string& catalogue_path,
                              const std::string& encoding) {
  ImportSummary summary;
  std::vector<std::unique_ptr<ReplacementFile>> files;
  try {
    files = PrepareImport(log_paths, catalogue_path, encoding, summary);
  } catch (const std::exception& error) {
    // Whatever the fault, the user must know that no translation went anywhere.
    throw Error(AsSentence(error.what()) + " Nothing was imported.");
  }
  for (auto& file : files) file->Commit();
  summary.files_written = files.size();
  return summary;
}

}  // namespace quorrin
