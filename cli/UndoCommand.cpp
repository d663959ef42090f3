/*
 * Registers the undo subcommand and runs one of its three modes on the target made absolute:
 * --list prints the undo records, --keep folds older records, and otherwise the last insertion run
 * is rolled back. Parsing only stores the options, and the callback installs the action that the
 * caller runs afterwards. Every failure is written to err and returns kExitFailed.
 */
#include "UndoCommand.h"

#include <ctime>
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "ExitStatus.h"
#include "common/CountText.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "jobs/UndoKeep.h"
#include "jobs/UndoStore.h"

namespace quorrin::cli {

namespace {

// keep_given records whether --keep appeared, because keep alone cannot tell "--keep 0" from no
// --keep.
struct UndoOptions {
  std::string target;
  bool list = false;
  std::size_t keep = 0;
  bool keep_given = false;
  bool force = false;
};

// If the path cannot be made absolute, the target is kept as given, so the messages still name it.
std::string AbsoluteTarget(const std::string& given_target) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(NativePath(given_target), error);
  return error ? given_target : Utf8Path(absolute.lexically_normal());
}

std::string LocalTime(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  // std::localtime gives nullptr for a time it cannot represent, and such a record shows "?" as
  // its time.
  const std::tm* local = std::localtime(&time);
  if (!local) return "?";
  std::ostringstream text;
  text << std::put_time(local, "%Y-%m-%d %H:%M:%S");
  return text.str();
}

int List(const std::string& target, std::ostream& out) {
  const std::vector<UndoRecordInfo> records = DescribeUndoRecords(target);
  if (records.empty()) {
    out << "No undo record in " << target << ".\n";
    return kExitOk;
  }
  // Summed over all listed records for the closing line, so records of 100 and 50 bytes give a
  // total of 150.
  std::int64_t total = 0;
  for (const UndoRecordInfo& record : records) {
    out << record.number << '\t' << LocalTime(record.when) << '\t'
        << GameFilesText(record.game_files) << '\t' << record.bytes << " bytes\t"
        << UndoStateText(record) << '\n';
    total += record.bytes;
  }
  out << Counted(records.size(), "record", "records") << ", " << total << " bytes in "
      << UndoStoreDir(target) << ".\n";
  return kExitOk;
}

int Keep(const UndoOptions& options, const std::string& target, std::ostream& out,
         std::ostream& err) {
  const KeepReport report = KeepUndoRecords(target, options.keep, options.force);
  for (const std::string& line : report.lines) out << line << '\n';
  // Any refused record makes the command fail, but only after report.lines have been printed.
  if (!report.refused.empty()) {
    for (const std::string& line : report.refused) err << line << '\n';
    err << "Give --force to delete them all the same.\n";
    return kExitFailed;
  }
  out << "Undo records: " << report.bytes_after << " bytes, were " << report.bytes_before
      << "; no game file was changed.\n";
  return kExitOk;
}

int Undo(const UndoOptions& options, std::ostream& out, std::ostream& err) {
  const std::string target = AbsoluteTarget(options.target);
  try {
    // --list is tested first, although the parser already refuses --list together with --keep.
    if (options.list) return List(target, out);
    if (options.keep_given) return Keep(options, target, out, err);
    const std::optional<RollBackReport> report = UndoLastInsertion(target);
    if (!report) {
      err << "Nothing to undo in " << target << ".\n";
      return kExitFailed;
    }
    for (const std::string& warning : report->warnings) out << warning << "\n";
    out << UndoneLine(target, *report) << "\n";
    // Counted after the rollback, so the number left no longer includes the run just undone.
    const std::size_t left = UndoRecordDirs(target).size();
    out << (left == 0 ? std::string("No earlier insertion run to undo.")
                      : Counted(left, "earlier insertion run", "earlier insertion runs") +
                            " can still be undone.")
        << "\n";
  } catch (const std::exception& e) {
    // Errors from the undo store end the command here, with its message on err and a failed
    // status.
    err << e.what() << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

void AddUndoCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                    std::function<int()>& action) {
  // Shared, so that the options outlive this call and reach both the parser bindings and the
  // installed action.
  auto options = std::make_shared<UndoOptions>();
  CLI::App* undo = app.add_subcommand(
      "undo",
      "Put back every game file as it was before the most recent insertion run into the "
      "target directory; again, to step back one more run. --list and --keep show and forget "
      "the undo records without touching a game file.");
  undo->add_option("--target", options->target, "Target directory of the insertion run")
      ->required();
  CLI::Option* list = undo->add_flag(
      "--list", options->list,
      "List the undo records, newest first: number, when, game files, bytes kept, state");
  CLI::Option* keep =
      undo->add_option("--keep", options->keep,
                       "Forget all but the newest N records: the older ones are folded into one "
                       "record that still brings back the game as it was before them")
          ->type_name("N")
          ->check(CLI::NonNegativeNumber);
  undo->add_flag("--force", options->force,
                 "With --keep: delete records that cannot be folded (damaged ones, and all "
                 "older), losing the way back past them")
      ->needs(keep);
  // Listing and folding are exclusive, so CLI11 rejects a command line that gives both.
  list->excludes(keep);
  undo->callback([&action, options, keep, &out, &err] {
    // Evaluated in the callback, after parsing, when the option count is known.
    options->keep_given = keep->count() > 0;
    // The action holds out and err by reference, so both streams must outlive the action.
    action = [options, &out, &err] { return Undo(*options, out, err); };
  });
}

}  // namespace quorrin::cli
