#include "UndoCommand.h"

#include <filesystem>

#include "ExitStatus.h"
#include "jobs/UndoStore.h"

namespace quorrin::cli {

namespace {

int Undo(const std::string& given_target, std::ostream& out, std::ostream& err) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(given_target, error);
  const std::string target = error ? given_target : absolute.lexically_normal().string();
  try {
    const std::optional<RollBackReport> report = UndoLastInsertion(target);
    if (!report) {
      err << "Nothing to undo in " << target << ".\n";
      return kExitFailed;
    }
    for (const std::string& warning : report->warnings) out << warning << "\n";
    out << "Undid the " << (report->was_complete ? "last" : "interrupted") << " insertion run into "
        << target << ": " << report->files_restored << " game files restored.\n";
    const std::size_t left = UndoRecordDirs(target).size();
    out << (left == 0 ? std::string("No earlier insertion run to undo.")
                      : std::to_string(left) + " earlier insertion runs can still be undone.")
        << "\n";
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

void AddUndoCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                    std::function<int()>& action) {
  auto target = std::make_shared<std::string>();
  CLI::App* undo = app.add_subcommand(
      "undo",
      "Put back every game file as it was before the most recent insertion run into the "
      "target directory; again, to step back one more run.");
  undo->add_option("--target", *target, "Target directory of the insertion run")->required();
  undo->callback([&action, target, &out, &err] {
    action = [target, &out, &err] { return Undo(*target, out, err); };
  });
}

}  // namespace quorrin::cli
