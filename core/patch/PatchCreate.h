#pragma once
// Making a patch of what a translation's insertion runs changed in the game files.
#include <cstdint>
#include <string>
#include <vector>

#include "patch/PatchFormat.h"

namespace quorrin {

struct PatchCreateOptions {
  std::vector<std::string> logs;  // result logs, or project lists (*.lst) naming them
  std::string out;
  std::string title;
  std::string notes;
  // The folder the paths of the patch are relative to; empty: the deepest folder holding every
  // game file the logs name and their runs changed.
  std::string game_dir;
  // An untouched copy of the game to compare with; empty: the undo records of the runs, in the
  // folder of each log.
  std::string original_dir;
};

struct PatchCreateReport {
  std::string game_dir;
  PatchManifest manifest;
  std::int64_t patch_size = 0;
};

// Raises Error naming the file at fault: a log that does not read, an undo record that cannot
// tell the originals, a game file changed since the last run, a changed file outside game_dir.
// Writes nothing but the patch, which appears whole or not at all.
PatchCreateReport CreatePatch(const PatchCreateOptions& options);

}  // namespace quorrin
