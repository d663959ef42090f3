#include <chrono>
#include <ctime>

#include "catalogue/Catalogue.h"
#include "catalogue/PoCatalogue.h"
#include "catalogue/TranslationUnits.h"
#include "common/Errors.h"
#include "common/PathText.h"
#include "common/SystemTime.h"
#include "handlers/CodePage.h"

namespace quorrin {

namespace {

std::string RevisionDate() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  const std::tm utc = UtcTime(now);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M+0000", &utc);
  return text;
}

// A template leaves the translation's fields to the tool that starts a translation from it, and
// is marked fuzzy as GNU xgettext marks its own.
std::string Header(const std::string& encoding, CatalogueKind kind) {
  const bool template_only = kind == CatalogueKind::Template;
  return "Project-Id-Version: game texts\n"
         "POT-Creation-Date: " +
         RevisionDate() +
         "\nPO-Revision-Date: " + (template_only ? "YEAR-MO-DA HO:MI+ZONE" : RevisionDate()) +
         "\n"
         "Last-Translator: " +
         (template_only ? "FULL NAME <EMAIL@ADDRESS>" : "") +
         "\n"
         "Language-Team: " +
         (template_only ? "LANGUAGE <LL@li.org>" : "") +
         "\n"
         "Language: \n"
         "MIME-Version: 1.0\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "Content-Transfer-Encoding: 8bit\n" +
         std::string(kEncodingField) + ": " + encoding +
         "\n"
         "X-Generator: Quorrin Tool\n";
}

// PO tools hold that a translation begins and ends with a line break exactly when its source
// does; a game translation that does not is handed out for review instead of failing them.
bool NewlinesAgree(const std::string& id, const std::string& str) {
  return (id.front() == '\n') == (str.front() == '\n') &&
         (id.back() == '\n') == (str.back() == '\n');
}

// A slip of the command line must not replace a log, a dump, a pool or a game file.
void RefuseCatalogueOverInput(const std::string& catalogue_path, const TranslationSet& set,
                              const StringList& log_paths) {
  if (!PathExists(catalogue_path)) return;
  const auto refuse = [&](const std::string& path) {
    if (SameFile(catalogue_path, path))
      throw Error(CannotCreateFile(catalogue_path) + ": the catalogue would replace " + path +
                  ", one of the files it is made from");
  };
  for (const std::string& log : log_paths) refuse(log);
  for (const TextStore& store : set.stores) {
    refuse(store.path);
    for (const std::string& path : store.beside) refuse(path);
  }
  for (const TranslationUnit& unit : set.units) refuse(unit.reference_path);
}

}  // namespace

ExportSummary ExportCatalogue(const StringList& log_paths, const std::string& catalogue_path,
                              const std::string& encoding, CatalogueKind kind) {
  const CodePage code_page(encoding);
  const CodePage utf8("UTF-8");
  const TranslationSet set = CollectTranslationUnits(ExpandLogPaths(log_paths));

  PoCatalogue catalogue;
  catalogue.header = Header(encoding, kind);
  catalogue.header_fuzzy = kind == CatalogueKind::Template;
  ExportSummary summary;
  summary.catalogue_path = catalogue_path;
  summary.template_only = kind == CatalogueKind::Template;
  summary.without_sources = set.without_sources;
  for (const TranslationUnit& unit : set.units) {
    if (!unit.exported) continue;
    const TextStore& store = set.stores[unit.store];
    // The number tells the text from the other ones of the file that share its context.
    const std::string where =
        store.name + ":" + std::to_string(unit.slot) + " (" + store.path + ")";
    PoMessage message;
    message.context = utf8.ToUtf8(unit.context, "the name of " + store.path);
    message.id = code_page.ToUtf8(unit.original, where);
    if (kind == CatalogueKind::Translation && unit.current != unit.original) {
      message.str = code_page.ToUtf8(unit.current, where);
      if (!message.str.empty()) {
        ++summary.translated;
        message.fuzzy = !NewlinesAgree(message.id, message.str);
      }
    }
    message.references.push_back(
        {utf8.ToUtf8(unit.reference_file, "the name of " + unit.reference_path),
         unit.reference_line});
    message.extracted_comment = utf8.ToUtf8(unit.comment, "the name of " + unit.reference_path);
    catalogue.messages.push_back(std::move(message));
  }
  summary.messages = catalogue.messages.size();
  RefuseCatalogueOverInput(catalogue_path, set, log_paths);
  WritePoCatalogue(catalogue_path, catalogue);
  return summary;
}

}  // namespace quorrin
