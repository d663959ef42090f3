#pragma once
// The bridge to translators' PO tools: a catalogue of every script string and pool text of some
// result logs (or project lists), and the way back from a translated catalogue into the dumps
// and pools, from which the usual insertion run puts the texts into the game.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/StringList.h"

namespace quorrin {

// The catalogue's header field that names the code page of the game's texts.
inline constexpr char kEncodingField[] = "X-Quorrin-Encoding";

struct ExportSummary {
  std::size_t messages = 0;
  std::size_t translated = 0;  // of them, with a msgstr (the dump or pool already differs)
  std::string catalogue_path;
  bool template_only = false;
  // Dumps and pools extracted by an earlier version, without a kept copy of their texts as
  // extracted: their messages' msgids are the texts they hold now.
  StringList without_sources;
};

struct ImportSummary {
  std::size_t applied = 0;        // messages whose translation was taken
  std::size_t files_written = 0;  // dumps and pools
  std::size_t untranslated = 0;   // passed over: empty msgstr
  std::size_t fuzzy = 0;          // passed over: fuzzy or obsolete
  // Passed over because their msgid is not the source text of the string their context names
  // (the game or the catalogue changed): each as its context and msgid.
  std::vector<std::string> passed_over;
};

enum class CatalogueKind {
  Translation,  // translations as msgstr, where the dumps and pools hold them
  Template,     // a POT: every msgstr empty, for translation platforms and msgmerge
};

// Writes the catalogue of the logs' texts, converted from the code page `encoding` (an ICU
// converter name), in place of catalogue_path; nothing is written when any text fails. Every
// msgid is the text as extracted from the game, whatever insertion runs happened since.
ExportSummary ExportCatalogue(const StringList& log_paths, const std::string& catalogue_path,
                              const std::string& encoding,
                              CatalogueKind kind = CatalogueKind::Translation);
// Puts every translated message of the catalogue into its dump block or pool line: the string
// its context names whose source text is its msgid; any other message is passed over and
// listed. Either the whole catalogue is good and every changed file is written, or nothing is
// written at all. No game file is touched. Raises Error naming the file (and the message) for
// every fault, among them a context that names no dump or pool of the logs; an error that
// refuses the catalogue ends with "Nothing was imported."
ImportSummary ImportCatalogue(const StringList& log_paths, const std::string& catalogue_path,
                              const std::string& encoding);

// The lines that tell a person what an export or import did.
std::string ExportSummaryLine(const ExportSummary& summary);
// Nothing when every file kept its source texts.
std::optional<std::string> WithoutSourcesLine(const ExportSummary& summary);
// Why a catalogue came out empty; nothing when it holds messages.
std::optional<std::string> NoTextsLine(const ExportSummary& summary);
std::string ImportSummaryLine(const ImportSummary& summary);
// Nothing when no message was passed over.
std::optional<std::string> PassedOverLine(const ImportSummary& summary);

}  // namespace quorrin
