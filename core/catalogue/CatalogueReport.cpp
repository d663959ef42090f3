/*
 * Builds the one-line English reports printed after a catalogue export or import from the counts
 * and file lists in their summaries. The lines returning an optional give nullopt when they have
 * nothing to report, so a caller prints only the notes that apply. Each count is worded through
 * Counted with its singular and plural forms, and each file or message list is shown
 * comma-separated.
 */
#include "catalogue/Catalogue.h"

#include "common/CountText.h"

namespace quorrin {

namespace {

std::string Joined(const StringList& items) {
  std::string text;
  // The separator goes only before items after the first, so {"a", "b"} gives "a, b" and an empty
  // list gives "".
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

}  // namespace

std::string ExportSummaryLine(const ExportSummary& summary) {
  // A template export reports the message count alone, with no translated figure.
  if (summary.template_only)
    return "Exported a template of " + Counted(summary.messages, "message", "messages") + " to " +
           summary.catalogue_path + ".";
  return "Exported " + Counted(summary.messages, "message", "messages") + " (" +
         std::to_string(summary.translated) + " translated) to " + summary.catalogue_path + ".";
}

std::optional<std::string> WithoutSourcesLine(const ExportSummary& summary) {
  const std::size_t count = summary.without_sources.size();
  // No note when the list of files without extracted copies is empty.
  if (count == 0) return std::nullopt;
  return "Note: " + Counted(count, "file was", "files were") +
         " extracted by an earlier version that kept no copy of the texts as extracted; " +
         (count == 1 ? "its" : "their") +
         " msgids are the texts the files hold now, translations where an insertion run put "
         "them: " +
         Joined(summary.without_sources) + ".";
}

std::optional<std::string> NoTextsLine(const ExportSummary& summary) {
  // The note appears only when the export found no messages at all.
  if (summary.messages > 0) return std::nullopt;
  return std::string(
      "Note: the logs hold no script string or pool text; the files of a data pack are edited "
      "as they are, not through a catalogue.");
}

std::string ImportSummaryLine(const ImportSummary& summary) {
  return "Imported " + Counted(summary.applied, "message", "messages") + " into " +
         Counted(summary.files_written, "file", "files") + "; passed over " +
         std::to_string(summary.untranslated) + " untranslated and " +
         std::to_string(summary.fuzzy) + " fuzzy.";
}

std::optional<std::string> PassedOverLine(const ImportSummary& summary) {
  const std::size_t count = summary.passed_over.size();
  if (count == 0) return std::nullopt;
  return Counted(count, "message", "messages") + " whose source text is not the game's " +
         (count == 1 ? "was" : "were") + " passed over: " + Joined(summary.passed_over) + ".";
}

}  // namespace quorrin
