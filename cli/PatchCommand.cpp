/*
 * Registers the patch command with its three subcommands: create, apply and info. Each keeps its
 * options in a shared object, and its callback hands them to an action closure. Create copies the
 * options into PatchCreateOptions, reads the notes file when one is named, calls CreatePatch, and
 * prints the file count, the changed bytes and the patch size. Apply calls ApplyPatch and reports
 * either that the patch was already in place or what it changed, with the undo record. Info prints
 * PatchInfoText of the patch that ReadPatch loads. In each of them an exception becomes one line
 * on err and the failure exit status.
 */
#include "PatchCommand.h"

#include <memory>
#include <string>
#include <vector>

#include "ExitStatus.h"
#include "common/CountText.h"
#include "common/FileStream.h"
#include "patch/PatchApply.h"
#include "patch/PatchCreate.h"

namespace quorrin::cli {

namespace {

struct CreateOptions {
  std::string out;
  std::string title;
  std::string notes_file;
  std::string game;
  std::string original;
  std::vector<std::string> logs;
};

struct ApplyOptions {
  std::string patch;
  std::string game;
};

int Create(const CreateOptions& options, std::ostream& out, std::ostream& err) {
  try {
    PatchCreateOptions create;
    create.logs = options.logs;
    create.out = options.out;
    create.title = options.title;
    // With no --notes, create.notes stays as constructed; otherwise the whole file's content
    // becomes the notes.
    if (!options.notes_file.empty()) create.notes = ReadWholeFile(options.notes_file);
    create.game_dir = options.game;
    create.original_dir = options.original;
    const PatchCreateReport report = CreatePatch(create);
    std::int64_t written = 0;
    // The changed-byte total sums BytesWritten over every file of the manifest; for example, files
    // writing 12 and 30 bytes report 42 bytes changed.
    for (const PatchFileEntry& file : report.manifest.files) written += file.BytesWritten();
    out << "Wrote " << options.out << ": "
        << Counted(report.manifest.files.size(), "game file", "game files") << " of "
        << report.game_dir << ", " << written << " bytes changed, " << report.patch_size
        << " bytes in the patch.\n";
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

int Apply(const ApplyOptions& options, std::ostream& out, std::ostream& err) {
  try {
    const PatchApplyReport report = ApplyPatch(options.patch, options.game);
    // When the patch is already in place, the command succeeds without printing counts, since
    // nothing was written.
    if (report.already_applied) {
      out << "The game in " << options.game << " already holds this patch; nothing was changed.\n";
      return kExitOk;
    }
    // This line is printed only when some files, though not the whole patch, already held their
    // patched form.
    if (report.files_already > 0)
      out << report.files_already << " of the patch's files already held their patched form.\n";
    out << "Patch applied: " << Counted(report.files_changed, "game file", "game files")
        << " changed, " << report.bytes_written
        << " bytes written, every file checked by its SHA-256.\n"
        << "Undo record: " << report.undo_record << " (quorrin-cli undo --target " << options.game
        << " takes the patch off again).\n";
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

int Info(const std::string& patch, std::ostream& out, std::ostream& err) {
  try {
    out << PatchInfoText(ReadPatch(patch));
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

void AddPatchCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                     std::function<int()>& action) {
  CLI::App* patch = app.add_subcommand(
      "patch",
      "Make a translation into a patch file (*.qpatch) that players apply to their own copy of "
      "the game, apply one, or show what one holds.");
  // patch on its own is no command: CLI11 demands exactly one of create, apply or info after it.
  patch->require_subcommand(1);

  // Each subcommand gets its own shared options, so the closures of its callback keep them alive
  // after this function returns.
  auto create = std::make_shared<CreateOptions>();
  CLI::App* create_part = patch->add_subcommand(
      "create",
      "Write a patch of every game file the insertion runs of the logs changed: only the changed "
      "bytes, with the size and SHA-256 of each file before and after.");
  create_part->add_option("--out", create->out, "The patch file to write (FILE.qpatch)")
      ->required();
  create_part->add_option("--title", create->title, "A title players see");
  create_part->add_option("--notes", create->notes_file, "A text file of notes players see");
  create_part->add_option("--game", create->game,
                          "The game's folder, which the patch's paths are relative to. "
                          "Default: the deepest folder holding every changed game file");
  create_part->add_option("--original", create->original,
                          "An untouched copy of the game to compare with, when the undo "
                          "records of the insertion runs are gone");
  create_part
      ->add_option("logs", create->logs,
                   "LOG...: the result logs (or project lists) whose insertion runs made the "
                   "translation")
      ->required();
  create_part->callback([&action, create, &out, &err] {
    action = [create, &out, &err] { return Create(*create, out, err); };
  });

  auto apply = std::make_shared<ApplyOptions>();
  CLI::App* apply_part = patch->add_subcommand(
      "apply",
      "Check every file a patch changes in the game folder, then apply it under an undo record "
      "(quorrin-cli undo --target DIR takes it off again).");
  apply_part->add_option("patch", apply->patch, "FILE.qpatch: the patch")->required();
  apply_part->add_option("--game", apply->game, "The game's folder")->required();
  apply_part->callback([&action, apply, &out, &err] {
    action = [apply, &out, &err] { return Apply(*apply, out, err); };
  });

  // info has a single option, so it is held in a shared string rather than a struct.
  auto info = std::make_shared<std::string>();
  CLI::App* info_part = patch->add_subcommand(
      "info", "Show a patch's title, notes and files, after checking it whole.");
  info_part->add_option("patch", *info, "FILE.qpatch: the patch")->required();
  info_part->callback([&action, info, &out, &err] {
    action = [info, &out, &err] { return Info(*info, out, err); };
  });
}

}  // namespace quorrin::cli
