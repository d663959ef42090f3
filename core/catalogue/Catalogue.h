#pragma once
// The bridge to translators' PO tools: a catalogue of every script string and pool text of some
// result logs (or project lists), and the way back from a translated catalogue into the dumps
// and pools, from which the usual insertion run puts the texts into the game.
#include <cstddef>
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
};

struct ImportSummary {
  std::size_t applied = 0;        // messages whose translation was taken
  std::size_t files_written = 0;  // dumps and pools
  std::size_t untranslated = 0;   // passed over: empty msgstr
  std::size_t fuzzy = 0;          // passed over: fuzzy or obsolete
  // A line for every message whose msgid is no longer the game's text at its context.
  std::vector<std::string> warnings;
};

// Writes the catalogue of the logs' texts, converted from the code page `encoding` (an ICU
// converter name), in place of catalogue_path; nothing is written when any text fails.
ExportSummary ExportCatalogue(const StringList& log_paths, const std::string& catalogue_path,
                              const std::string& encoding);
// Puts every translated message of the catalogue into its dump block or pool line. Either the
// whole catalogue is good and every changed file is written, or nothing is written at all.
// No game file is touched. Raises Error naming the file (and the message) for every fault.
ImportSummary ImportCatalogue(const StringList& log_paths, const std::string& catalogue_path,
                              const std::string& encoding);

}  // namespace quorrin
