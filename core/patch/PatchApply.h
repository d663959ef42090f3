#pragma once
// Applying a patch to a player's copy of a game, and what a patch holds.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "patch/PatchFormat.h"

namespace quorrin {

struct PatchApplyReport {
  // Every file already as the patch leaves it: nothing was written and no undo record kept.
  bool already_applied = false;
  std::int64_t files_changed = 0;
  std::int64_t files_already = 0;  // files the game held in their patched form already
  std::int64_t bytes_written = 0;
  std::string undo_record;  // the record that takes the patch off again
};

// Rolls back first what an interrupted apply or insertion run left in game_dir's undo store.
// Checks every file of the patch in game_dir (size, then SHA-256) before the first write: a
// missing file or a file of another version raises Error naming every such file and what the
// patch expects, with nothing written. Then writes the areas under an undo record in
// game_dir/.quorrin-undo and checks every result against its SHA-256; a result that fails is
// rolled back before the error is raised. progress, when given, is told each file's path
// before it is checked and before it is written.
PatchApplyReport ApplyPatch(const std::string& patch_path, const std::string& game_dir,
                            const std::function<void(const std::string&)>& progress = {});

// The lines `patch info` prints: title, notes, the files with their sizes, the bytes written.
std::string PatchInfoText(const CheckedPatch& patch);

}  // namespace quorrin
