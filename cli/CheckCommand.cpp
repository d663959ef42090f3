/*
 * Defines the "check" command. Its options are parsed into a shared CheckOptions, and its callback
 * stores an action that runs Check. Check builds a JobSession reporting through a ConsoleStatus
 * without a progress line, fills the job list from the paths given, expanding project lists into
 * the logs they name, runs CheckInsertion and turns the outcome into an exit status.
 */
#include "CheckCommand.h"

#include <filesystem>

#include "ConsoleStatus.h"
#include "ExitStatus.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "jobs/FileTypes.h"
#include "jobs/InsertionCheck.h"
#include "jobs/ProjectList.h"
#include "session/JobSession.h"

namespace quorrin::cli {

namespace {

struct CheckOptions {
  bool grow = false;
  bool verbose = false;
  std::vector<std::string> paths;
};

// If the path cannot be made absolute, it is used as given.
std::string Absolute(const std::string& path) {
  std::error_code error;
  auto absolute = std::filesystem::absolute(NativePath(path), error);
  return error ? path : Utf8Path(absolute);
}

int Check(const CheckOptions& options, std::ostream& out, std::ostream& err) {
  // No bar: the results are the report.
  ConsoleStatus status(out, err, false);
  JobSession session(status);
  // The folder the messages name game files in, as a run from here would.
  session.Inputs.TargetDir = CurrentDirectory();
  session.Inputs.GrowPacks = options.grow;
  session.Inputs.CheckVerbose = options.verbose;
  try {
    for (const std::string& path : options.paths) {
      // Taken for what its name says, as run takes it.
      if (KindOfFileName(path) == jkProjectList) {
        for (const std::string& log : LoadProjectList(Absolute(path)))
          session.Inputs.JobList.push_back(log);
      } else {
        session.Inputs.JobList.push_back(Absolute(path));
      }
    }
    CheckInsertion(session);
  } catch (const std::exception& e) {
    status.ReportError(e.what());
    return kExitFailed;
  }
  // Anything left out makes the status 3 even though the check itself completed.
  return session.Outcome.Tally.left_out > 0 ? kExitIncomplete : kExitOk;
}

}  // namespace

void AddCheckCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                     std::function<int()>& action) {
  // Shared so the options outlive this function: the parser writes into them and the stored action
  // reads them later.
  auto options = std::make_shared<CheckOptions>();
  CLI::App* check = app.add_subcommand(
      "check",
      "Tell what putting back the result logs and project lists (.lst) given would do: what "
      "would go back, what is unchanged and what would be left out, and why. Writes nothing.");
  check->add_flag("--grow", options->grow, "Pack entries may grow, as with run --grow");
  check->add_flag("--verbose", options->verbose,
                  "A line for every edited pack file: its size, its area and the headroom");
  // Parsing fails when no path is given.
  check->add_option("paths", options->paths, "Result logs and project lists")->required();
  check->callback([&action, options, &out, &err] {
    action = [options, &out, &err] { return Check(*options, out, err); };
  });
}

}  // namespace quorrin::cli
