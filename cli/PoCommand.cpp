#include "PoCommand.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CommandHelp.h"
#include "ExitStatus.h"
#include "catalogue/Catalogue.h"

namespace quorrin::cli {

namespace {

struct PoOptions {
  std::string encoding = "UTF-8";
  std::vector<std::string> paths;  // the logs, then the catalogue
};

std::string Absolute(const std::string& path) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

int Usage(std::ostream& err, const CLI::App& command, const std::string& problem) {
  err << problem << "\n\n" << CommandHelp(command);
  return kExitUsage;
}

template <typename Work>
int RunPo(const PoOptions& options, const CLI::App& command, std::ostream& err, Work&& work) {
  if (options.paths.size() < 2)
    return Usage(err, command, "Give at least one log and the catalogue.");
  StringList logs;
  for (std::size_t i = 0; i + 1 < options.paths.size(); ++i)
    logs.push_back(Absolute(options.paths[i]));
  try {
    work(logs, Absolute(options.paths.back()));
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

int Export(const PoOptions& options, const CLI::App& command, std::ostream& out,
           std::ostream& err) {
  return RunPo(options, command, err, [&](const StringList& logs, const std::string& po) {
    const ExportSummary summary = ExportCatalogue(logs, po, options.encoding);
    out << "Exported " << summary.messages << " messages (" << summary.translated
        << " translated) to " << summary.catalogue_path << ".\n";
  });
}

int Import(const PoOptions& options, const CLI::App& command, std::ostream& out,
           std::ostream& err) {
  return RunPo(options, command, err, [&](const StringList& logs, const std::string& po) {
    const ImportSummary summary = ImportCatalogue(logs, po, options.encoding);
    for (const std::string& warning : summary.warnings) out << warning << "\n";
    out << "Imported " << summary.applied << " messages into " << summary.files_written
        << " files; passed over " << summary.untranslated << " untranslated and " << summary.fuzzy
        << " fuzzy; " << summary.warnings.size() << " warnings.\n";
  });
}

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
  export_part->callback([&action, export_options, export_part, &out, &err] {
    action = [export_options, export_part, &out, &err] {
      return Export(*export_options, *export_part, out, err);
    };
  });
  auto import_options = std::make_shared<PoOptions>();
  CLI::App* import_part =
      AddPart(*po, "import",
              "Put the translations of a PO catalogue into the dumps and pools of the logs; then "
              "replay the logs (run --type log) to put them into the game.",
              import_options, "LOG... IN.po: the logs or project lists, then the catalogue");
  import_part->callback([&action, import_options, import_part, &out, &err] {
    action = [import_options, import_part, &out, &err] {
      return Import(*import_options, *import_part, out, err);
    };
  });
}

}  // namespace quorrin::cli
