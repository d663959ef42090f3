/*
 * Registers po export and po import. AddPart builds both subcommands the same way, each with its
 * own shared PoOptions. Both run through RunPo, which needs at least two paths and takes the last
 * one as the catalogue. RunPo makes every path absolute and turns the work's result into the exit
 * status: true gives kExitOk, false gives kExitIncomplete, and an exception gives kExitFailed with
 * its message on err.
 */
#include "PoCommand.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/NativePath.h"

#include "CommandHelp.h"
#include "ExitStatus.h"
#include "catalogue/Catalogue.h"

namespace quorrin::cli {

namespace {

struct PoOptions {
  // This code page is used when --encoding is not given.
  std::string encoding = "UTF-8";
  bool template_only = false;
  std::vector<std::string> paths;  // the logs, then the catalogue
};

// When the path cannot be made absolute, it is kept as given.
std::string Absolute(const std::string& path) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(NativePath(path), error);
  return error ? path : Utf8Path(absolute);
}

// Prints the problem, a blank line and the subcommand's own help, then returns the usage exit
// status.
int Usage(std::ostream& err, const CLI::App& command, const std::string& problem) {
  err << problem << "\n\n" << CommandHelp(command);
  return kExitUsage;
}

// work returns whether everything it was given was taken.
template <typename Work>
int RunPo(const PoOptions& options, const CLI::App& command, std::ostream& err, Work&& work) {
  if (options.paths.size() < 2)
    return Usage(err, command, "Give at least one log and the catalogue.");
  StringList logs;
  // Every path but the last is a log; for example, a.log b.log out.po gives two logs and out.po as
  // the catalogue.
  for (std::size_t i = 0; i + 1 < options.paths.size(); ++i)
    logs.push_back(Absolute(options.paths[i]));
  try {
    return work(logs, Absolute(options.paths.back())) ? kExitOk : kExitIncomplete;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return kExitFailed;
  }
}

int Export(const PoOptions& options, const CLI::App& command, std::ostream& out,
           std::ostream& err) {
  return RunPo(options, command, err, [&](const StringList& logs, const std::string& po) {
    const ExportSummary summary = ExportCatalogue(
        logs, po, options.encoding,
        options.template_only ? CatalogueKind::Template : CatalogueKind::Translation);
    // Each of the two notes is printed only when present, and both come before the summary line.
    if (const auto note = WithoutSourcesLine(summary)) out << *note << "\n";
    if (const auto note = NoTextsLine(summary)) out << *note << "\n";
    out << ExportSummaryLine(summary) << "\n";
    return true;
  });
}

int Import(const PoOptions& options, const CLI::App& command, std::ostream& out,
           std::ostream& err) {
  return RunPo(options, command, err, [&](const StringList& logs, const std::string& po) {
    const ImportSummary summary = ImportCatalogue(logs, po, options.encoding);
    out << ImportSummaryLine(summary) << "\n";
    const auto passed_over = PassedOverLine(summary);
    if (passed_over) out << *passed_over << "\n";
    // Passed-over messages were not taken, so work returns false and RunPo gives kExitIncomplete.
    return !passed_over;
  });
}

// Adds a subcommand with the --encoding option and the required positional paths, both written
// into the shared options.
CLI::App* AddPart(CLI::App& po, const char* name, const char* description,
                  const std::shared_ptr<PoOptions>& options, const char* paths_help) {
  CLI::App* part = po.add_subcommand(name, description);
  part->add_option("--encoding", options->encoding,
                   "Code page of the game's texts: any ICU converter name (windows-1252, "
                   "windows-1251, shift_jis, gbk, ...). Default: UTF-8");
  part->add_option("paths", options->paths, paths_help)->required();
  return part;
}

}  // namespace

void AddPoCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                  std::function<int()>& action) {
  CLI::App* po = app.add_subcommand(
      "po", "Hand the texts of result logs to PO translation tools and take them back.");
  po->require_subcommand(1);
  auto export_options = std::make_shared<PoOptions>();
  CLI::App* export_part =
      AddPart(*po, "export",
              "Write a PO catalogue of every script string and pool text of the logs (or "
              "project lists).",
              export_options, "LOG... OUT.po: the logs or project lists, then the catalogue");
  export_part->add_flag("--template", export_options->template_only,
                        "Write a template (POT): every msgstr empty, for translation platforms and "
                        "msgmerge");
  // export_part is captured so that Export can print this subcommand's help with a usage problem.
  export_part->callback([&action, export_options, export_part, &out, &err] {
    action = [export_options, export_part, &out, &err] {
      return Export(*export_options, *export_part, out, err);
    };
  });
  auto import_options = std::make_shared<PoOptions>();
  CLI::App* import_part =
      AddPart(*po, "import",
              "Put the translations of a PO catalogue into the dumps and pools of the logs; then "
              "replay the logs (run --type log) to put them into the game. A message whose msgid "
              "is not the source text of its string is passed over and listed (exit 3).",
              import_options, "LOG... IN.po: the logs or project lists, then the catalogue");
  import_part->callback([&action, import_options, import_part, &out, &err] {
    action = [import_options, import_part, &out, &err] {
      return Import(*import_options, *import_part, out, err);
    };
  });
}

}  // namespace quorrin::cli
