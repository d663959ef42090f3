/*
 * Registers the run subcommand and carries out a processing run. Run first settles the file type,
 * from --type or the first path's extension. It then checks the combinations of options, and each
 * conflict returns the usage status together with the command's help. Next it fills RunInputs,
 * taking the job list from a directory scan, a project list or the paths. RunJobList gets these
 * inputs, an interrupt flag and a per-item callback that reports progress and dispatches the job.
 * The outcome decides the closing output and the exit status: failed on an error, incomplete when
 * items were left out or the run was stopped, otherwise success.
 */
#include "RunCommand.h"

#include <filesystem>
#include <optional>

#include "CommandHelp.h"
#include "ConsoleStatus.h"
#include "ExitStatus.h"
#include "common/CountText.h"
#include "common/Errors.h"
#include "common/InterruptRequest.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "handlers/CodePage.h"
#include "handlers/PackChoice.h"
#include "jobs/DirectoryScan.h"
#include "jobs/ExtractionSummary.h"
#include "jobs/FileTypes.h"
#include "jobs/ProcessingRun.h"
#include "jobs/ProjectList.h"
#include "session/JobKinds.h"
#include "session/JobSession.h"

namespace quorrin::cli {

namespace {

struct RunOptions {
  std::string target;
  std::string type;
  std::string encoding;
  std::string scan;
  bool grow = false;
  bool quiet = false;
  std::vector<std::string> only;
  std::vector<std::string> paths;
};

// The --type word of a file type: its mask's extension.
std::string TypeWord(const FileType& type) {
  return std::string(type.mask.substr(2));
}

// A linear search over the type table. The index it returns is used to index kFileTypes, and no
// match gives nullopt.
std::optional<std::size_t> FileTypeOfWord(const std::string& word) {
  for (std::size_t p = 0; p < kFileTypeCount; ++p) {
    if (TypeWord(kFileTypes[p]) == word) return p;
  }
  return std::nullopt;
}

std::string Absolute(const std::string& path) {
  std::error_code error;
  auto absolute = std::filesystem::absolute(NativePath(path), error);
  return error ? path : Utf8Path(absolute);
}

int Usage(std::ostream& err, const CLI::App& run, const std::string& problem) {
  err << problem << "\n\n" << CommandHelp(run);
  return kExitUsage;
}

// A file whose size cannot be read counts as zero, so progress reporting never fails the run.
std::uintmax_t SizeOrZero(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(NativePath(path), error);
  return error ? 0 : size;
}

// The paths whose extension names a file type of another kind than the run's.
std::vector<std::string> PathsOfOtherKinds(const std::vector<std::string>& paths, TJobKind kind) {
  std::vector<std::string> others;
  for (const std::string& path : paths) {
    const std::optional<TJobKind> named = KindOfFileName(path);
    if (named && *named != kind) others.push_back(path);
  }
  return others;
}

int Run(const RunOptions& options, const CLI::App& command, std::ostream& out, std::ostream& err) {
  std::optional<std::size_t> type;
  // --type takes precedence over the extension. With neither --type nor paths, type stays empty
  // and the run is refused.
  if (!options.type.empty()) {
    type = FileTypeOfWord(options.type);
  } else if (!options.paths.empty()) {
    type = FileTypeOfName(FileNamePart(options.paths.front()));
  }
  if (!type) return Usage(err, command, "No file type: give --type or a known file extension.");
  // A scan has no path to take the type from, so it needs --type.
  if (!options.scan.empty() && options.type.empty())
    return Usage(err, command, "--scan needs --type.");
  if (!options.scan.empty() && !options.paths.empty())
    return Usage(err, command, "Give either --scan or paths, not both.");
  if (!options.only.empty() && kFileTypes[*type].kind != jkDataPack)
    return Usage(err, command, "--only chooses entries of data packs: it needs --type wga.");
  if (!options.encoding.empty() && kFileTypes[*type].kind != jkDataPack)
    return Usage(err, command,
                 "--encoding names the code page of pack entry names: it needs --type wga.");
  if (!options.encoding.empty() && CanonicalEncodingName(options.encoding).empty())
    return Usage(err, command, "Unknown encoding: " + options.encoding);
  // Without --scan, a project-list run needs exactly one path. With --scan there are no paths, as
  // the check above ensures.
  if (kFileTypes[*type].kind == jkProjectList && options.paths.size() != 1 && options.scan.empty())
    return Usage(err, command, "--type lst takes exactly one project list.");

  // A --type given is the user's word for every path, whatever its extension.
  if (options.type.empty()) {
    const std::vector<std::string> others =
        PathsOfOtherKinds(options.paths, kFileTypes[*type].kind);
    if (!others.empty()) {
      err << "The job list holds files of one kind only; these are not "
          << kFileTypes[*type].description << " (" << kFileTypes[*type].mask << "):";
      for (const std::string& path : others) err << ' ' << path;
      err << "\nRun each kind of file on its own, or give --type to take them all as "
          << TypeWord(kFileTypes[*type]) << ".\n";
      return kExitUsage;
    }
  }

  // The third argument is whether standard error is a terminal; --quiet is passed on as the
  // fourth.
  ConsoleStatus status(out, err, StandardErrorIsTerminal(), options.quiet);
  RunInputs inputs;
  inputs.TargetDir = Absolute(options.target);
  inputs.JobKind = kFileTypes[*type].kind;
  inputs.GrowPacks = options.grow;
  if (!options.only.empty()) inputs.ChoosePackEntry = ChooseByGlobs(options.only);
  inputs.EntryNameEncoding = options.encoding;
  try {
    if (!options.scan.empty()) {
      inputs.ScanRoot = Absolute(options.scan);
      // The mask is copied into a std::string for the scan and for the message below.
      const std::string mask(kFileTypes[*type].mask);
      if (!std::filesystem::is_directory(NativePath(inputs.ScanRoot))) {
        err << "No folder " << inputs.ScanRoot << " to scan.\n";
        return kExitFailed;
      }
      ScanDirectory(inputs.ScanRoot, mask, inputs.JobList);
      if (inputs.JobList.empty()) {
        err << "No file matching " << mask << " below " << inputs.ScanRoot << ".\n";
        return kExitFailed;
      }
      // The scanned files of a project-list run are lists: their logs make the job list.
      if (inputs.JobKind == jkProjectList) inputs.JobList = LoadProjectLists(inputs.JobList);
      // ListFromScan is set only when the scan gave at least one job. For project lists, that
      // means the lists loaded from the scan held at least one log.
      inputs.ListFromScan = !inputs.JobList.empty();
    } else if (inputs.JobKind == jkProjectList) {
      inputs.JobList = LoadProjectList(Absolute(options.paths.front()));
    } else {
      for (const auto& path : options.paths) inputs.JobList.push_back(Absolute(path));
    }
  } catch (const std::exception& e) {
    status.ReportError(e.what());
    return kExitFailed;
  }
  // An empty job list, which a loaded project list can give, is not an error: the run exits with
  // success.
  if (inputs.JobList.empty()) {
    err << "Nothing to do: the job list is empty.\n";
    return kExitOk;
  }
  // Any kind that is not an insertion counts as an extraction. Each extracted item gets its file
  // size for progress, and the run ends with an extraction summary.
  const bool extraction = !IsInsertionKind(inputs.JobKind);
  const bool chosen_entries = static_cast<bool>(inputs.ChoosePackEntry);
  // TargetDir is copied before inputs is moved into RunJobList, because the extraction summary
  // needs it afterwards.
  const std::string target = inputs.TargetDir;
  // Ctrl+C and SIGTERM stop the run after the file it is on, as the window's Stop does.
  const InterruptRequest interrupt;
  const RunOutcome outcome =
      RunJobList(std::move(inputs), status, interrupt.Flag(),
                 [&status, extraction](JobSession& run, TJobKind kind, const std::string& item) {
                   // A log's own size says nothing about the work it stands for.
                   status.StartItem(item, extraction ? SizeOrZero(item) : 0);
                   DispatchJob(run, kind, item);
                 });
  if (!outcome.Error.empty()) {
    status.ReportError(outcome.Error);
    return kExitFailed;
  }
  // The box's first line: the summary below it is already on standard output as the last
  // result line, unless the results were quiet.
  out << (options.quiet ? CompletionText(outcome) : std::string(kOperationComplete)) << '\n';
  if (options.quiet && outcome.Stopped) out << kStoppedByUser << '\n';
  if (extraction) out << ExtractionSummaryText(outcome, target) << '\n';
  // Printed only when --only was given; for example, "3 of 40 entries chosen by --only".
  if (chosen_entries) {
    out << outcome.PackEntriesChosen << " of "
        << Counted(outcome.PackEntriesSeen, "entry", "entries")
        << " chosen by --only; the others are \"NULL\" in the result log.\n";
  }
  out << std::flush;
  // A stopped run left out what it did not reach.
  return outcome.Tally.left_out > 0 || outcome.Stopped ? kExitIncomplete : kExitOk;
}

}  // namespace

// The accepted words and the help text of --type come from the same loop over kFileTypes, so every
// type word is both accepted and described.
void AddRunCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                   std::function<int()>& action) {
  auto options = std::make_shared<RunOptions>();
  CLI::App* run = app.add_subcommand(
      "run",
      "Extract the files given (packs, scripts, text splits) into the target directory, "
      "or put edited files back by replaying result logs and project lists.");
  run->add_option("--target", options->target, "Target directory; created when missing")
      ->required();
  std::vector<std::string> words;
  std::string type_help = "File type:";
  for (const FileType& type : kFileTypes) {
    words.push_back(TypeWord(type));
    type_help +=
        (words.size() > 1 ? ", " : " ") + words.back() + " (" + std::string(type.description) + ")";
  }
  run->add_option("--type", options->type, type_help + ". Default: from the first path")
      ->check(CLI::IsMember(words));
  run->add_option("--scan", options->scan,
                  "Fill the job list with every file of --type below this directory");
  run->add_flag("--grow", options->grow,
                "Put back pack entries larger than their area: into the fill bytes behind them, "
                "or at the end of the pack");
  run->add_flag("--quiet", options->quiet,
                "Print only what was left out and the summary, not the result lines of the items "
                "that went well");
  // allow_extra_args(false) makes each --only take one pattern, so a path after it is not read as
  // another pattern.
  run->add_option("--only", options->only,
                  "With --type wga: extract only the entries whose stored name matches this "
                  "pattern (* and ?, any letter case, separators included); may be given "
                  "several times")
      ->allow_extra_args(false);
  run->add_option("--encoding", options->encoding,
                  "With --type wga: the code page of the entry names (an ICU converter name, "
                  "as for po), through which they become UTF-8 file names. Default: a name's "
                  "bytes as stored, which must be UTF-8 on Windows");
  run->add_option("paths", options->paths, "Job items, in order");
  // run is captured so that Run can print this subcommand's help with a usage problem.
  run->callback([&action, options, run, &out, &err] {
    action = [options, run, &out, &err] { return Run(*options, *run, out, err); };
  });
}

}  // namespace quorrin::cli
