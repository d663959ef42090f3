// The window's translation patches: "Make patch…" for the logs in the job list, "Apply patch…"
// on a player's copy of the game with its check, and a patch given on the command line.
#include <gtest/gtest.h>

#include <filesystem>

#include "FakeFormDialogs.h"
#include "RunWait.h"
#include "TMainForm.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

// The translator's game and the player's copy start as the same pack, so a patch made from the
// translated game matches the player's files. The patch goes to a folder of its own, which the
// apply dialog proposes first.
class PatchActionsTest : public ::testing::Test {
 protected:
  PatchActionsTest() {
    // Two text entries of four bytes each; the original bytes are kept to compare the player's
    // copy after undo and to find the size a refusal must name.
    original = BuildPack({{{{"a.txt", "AAAA"}, {"b.txt", "BBBB"}}}});
    WriteFile(dir / "game/data.wga", original);
    WriteFile(dir / "player/data.wga", original);
    patch = dir / "share/mira.qpatch";
    // Created here because the fake make-patch dialog answers with a path in this folder, and
    // nothing else makes it.
    std::filesystem::create_directories(dir / "share");
  }

  // Extracts the translator's pack, edits an entry and puts it back, from the window;
  // the job list then holds the result log.
  void Translate() {
    // Filter 1 is the pack filter, so the pack goes in as a data pack and is extracted into out.
    dialogs.WillSelect({dir / "game/data.wga"}, 1);
    form.BAddLogClick();
    dialogs.directory = dir / "out";
    ProcessAndWait(form);
    // "Ahoj" has the four bytes of "AAAA", so the edited entry fits its place when it is put back.
    WriteFile(dir / "out/data/TXT/0000_a.txt", "Ahoj");
    // The list is emptied first so that it holds only the result log, picked under the log filter
    // 5.
    form.BClearAllClick();
    dialogs.WillSelect({dir / "out/result.log"}, 5);
    form.BAddLogClick();
    ProcessAndWait(form);
    translated = ReadFile(dir / "game/data.wga");
    // Putting the edit back must change the translator's game; otherwise the patch would have
    // nothing to carry.
    ASSERT_NE(translated, original);
    // Dropped so that each test counts only the boxes of the patch actions.
    dialogs.boxes.clear();
  }

  void MakePatch() {
    // The fake dialog answers with the patch path, a title and notes; the empty game folder asks
    // for the default one.
    dialogs.patch_making = app::PatchMaking{patch, "Mira's translation", "Read me first.\n", ""};
    form.BMakePatchClick();
    // Boxes and errors are read only once the form no longer runs.
    WaitWhile([&] { return form.Running(); });
  }

  void Apply(const std::string& game) {
    dialogs.WillSelect({patch}, 1);
    // The folder the fake apply dialog answers with; std::nullopt stands for a cancelled dialog.
    dialogs.patch_game = game;
    form.BApplyPatchClick();
    WaitWhile([&] { return form.Running(); });
  }

  FakeFormDialogs dialogs;
  TempDir dir;
  std::string original;
  std::string translated;
  std::string patch;
  app::TMainForm form{&dialogs};
};

TEST_F(PatchActionsTest, ButtonsComeLastBeforeExit) {
  const auto actions = form.ToolBar1->actions();
  // Seventeen actions, the patch buttons at 13 and 14: the last before exit, as the test's name
  // says.
  ASSERT_EQ(actions.size(), 17);
  EXPECT_EQ(form.ToolBar1->widgetForAction(actions[13]), form.BMakePatch);
  EXPECT_EQ(form.ToolBar1->widgetForAction(actions[14]), form.BApplyPatch);
  EXPECT_FALSE(form.BMakePatch->icon().isNull());
  EXPECT_FALSE(form.BApplyPatch->icon().isNull());
}

TEST_F(PatchActionsTest, MadeFromTheJobListAppliedToAPlayersCopyAndTakenOffByUndo) {
  Translate();
  MakePatch();
  ASSERT_EQ(dialogs.patch_proposals.size(), 1u);
  // Proposed beside the logs.
  EXPECT_EQ(dialogs.patch_proposals[0].out, dir / "out/translation.qpatch");
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  // rfind at 0 returning 0 checks that the box starts with this text; the rest of the message is
  // not compared.
  EXPECT_EQ(dialogs.boxes[0].rfind("Make patch|Wrote " + patch + ": 1 game file of ", 0), 0u)
      << dialogs.boxes[0];
  EXPECT_EQ(ReadFile(dir / "game/data.wga"), translated) << "making a patch writes no game file";

  Apply(dir / "player");
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  ASSERT_EQ(dialogs.patch_games_asked.size(), 1u);
  const auto& asked = dialogs.patch_games_asked[0];
  EXPECT_EQ(asked.patch_path, patch);
  // On the first apply the dialog proposes the folder that holds the patch.
  EXPECT_EQ(asked.game_dir, dir / "share");  // the patch's own folder first
  EXPECT_NE(asked.info_text.find("Mira's translation"), std::string::npos) << asked.info_text;
  EXPECT_NE(asked.info_text.find("Read me first."), std::string::npos) << asked.info_text;
  EXPECT_NE(asked.info_text.find("data.wga"), std::string::npos) << asked.info_text;
  // The player's copy now matches the translator's translated pack byte for byte.
  EXPECT_EQ(ReadFile(dir / "player/data.wga"), translated);
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].rfind(
                "Apply patch|Patch applied to " + (dir / "player") + ": 1 game file changed", 0),
            0u)
      << dialogs.boxes[1];
  EXPECT_TRUE(form.Results->toPlainText().contains("every file checked by its SHA-256"));
  EXPECT_EQ(form.Total->value(), 0) << "the progress is reset after the apply";

  // Again: the game holds it already.
  Apply(dir / "player");
  // The second time it proposes the player's folder, the one chosen at the last apply.
  EXPECT_EQ(dialogs.patch_games_asked.back().game_dir, dir / "player");
  EXPECT_EQ(dialogs.boxes.back(), "Apply patch|The game in " + (dir / "player") +
                                      " already holds this patch; nothing was changed.");
  EXPECT_EQ(ReadFile(dir / "player/data.wga"), translated);

  // Undo takes the patch off the player's copy, not the translator's game.
  dialogs.confirm = true;
  // The confirm answer of true says yes to the undo question, which must name the player's folder.
  UndoAndWait(form);
  ASSERT_FALSE(dialogs.questions.empty());
  EXPECT_NE(dialogs.questions.back().find(dir / "player"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "player/data.wga"), original);
  EXPECT_EQ(ReadFile(dir / "game/data.wga"), translated);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(PatchActionsTest, AnotherVersionIsRefusedByNameAndNothingIsWritten) {
  Translate();
  MakePatch();
  // b.txt is one byte longer, so this pack's size differs from the one the patch expects.
  const std::string other = BuildPack({{{{"a.txt", "AAAA"}, {"b.txt", "BBBBB"}}}});
  WriteFile(dir / "player/data.wga", other);
  Apply(dir / "player");
  ASSERT_EQ(dialogs.errors.size(), 1u);
  const std::string& refusal = dialogs.errors[0];
  EXPECT_NE(refusal.find("data.wga"), std::string::npos) << refusal;
  // The refusal names the size the patch expects, which is the size of the original pack.
  EXPECT_NE(refusal.find(std::to_string(original.size())), std::string::npos)
      << "names the size expected: " << refusal;
  EXPECT_NE(refusal.find("no game file was changed"), std::string::npos) << refusal;
  EXPECT_TRUE(form.Results->toPlainText().contains("no game file was changed"));
  EXPECT_EQ(ReadFile(dir / "player/data.wga"), other);
  // A refused apply keeps no undo record in the player's folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "player/.quorrin-undo"));
  ASSERT_EQ(dialogs.boxes.size(), 1u) << "only the making's box; no success box";
}

TEST_F(PatchActionsTest, DamagedOrCancelledApplyGetsNoFurther) {
  Translate();
  MakePatch();
  // Cancelled in the dialog: nothing written.
  dialogs.WillSelect({patch}, 1);
  // The apply dialog is cancelled: it is asked once, and the player's copy stays as it was.
  dialogs.patch_game = std::nullopt;
  form.BApplyPatchClick();
  EXPECT_EQ(dialogs.patch_games_asked.size(), 1u);
  EXPECT_EQ(ReadFile(dir / "player/data.wga"), original);

  std::string bytes = ReadFile(patch);
  // Flipping bit 0x20 of the middle byte damages the patch, so it is rejected before any dialog
  // opens.
  bytes[bytes.size() / 2] ^= 0x20;
  WriteFile(patch, bytes);
  Apply(dir / "player");
  EXPECT_EQ(dialogs.patch_games_asked.size(), 1u) << "a damaged patch shows no apply dialog";
  ASSERT_EQ(dialogs.errors.size(), 1u);
  // The error names the damaged patch's path.
  EXPECT_NE(dialogs.errors[0].find(patch), std::string::npos) << dialogs.errors[0];
  EXPECT_EQ(ReadFile(dir / "player/data.wga"), original);
}

TEST_F(PatchActionsTest, MakingWantsLogsInTheJobList) {
  // Only a pack is in the job list and no result log, so making has nothing to work from and
  // writes no file.
  dialogs.WillSelect({dir / "game/data.wga"}, 1);
  form.BAddLogClick();
  MakePatch();
  EXPECT_TRUE(dialogs.patch_proposals.empty());
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].find("Add result logs or a project list"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(patch));
}

TEST_F(PatchActionsTest, APatchOnTheCommandLineOpensTheApplyDialog) {
  Translate();
  MakePatch();
  form.BClearAllClick();
  dialogs.patch_game = dir / "player";
  // As main passes the files of "quorrin FILE.qpatch", in any case of the extension.
  const std::string upper = dir / "share/MIRA.QPATCH";
  // An upper-case copy shows that the extension is matched in any case.
  std::filesystem::copy_file(patch, upper);
  form.OpenFiles({QString::fromStdString(upper), QString::fromStdString(dir / "game/data.wga")});
  WaitWhile([&] { return form.Running(); });
  ASSERT_EQ(dialogs.patch_games_asked.size(), 1u);
  EXPECT_EQ(dialogs.patch_games_asked[0].patch_path, upper);
  EXPECT_EQ(ReadFile(dir / "player/data.wga"), translated);
  // The other file fills the job list as before.
  EXPECT_EQ(form.Session().Inputs.JobList, (StringList{dir / "game/data.wga"}));
}

// Applying goes on on the run's thread: a second patch opened meanwhile waits for the first.
TEST_F(PatchActionsTest, PatchesOpenedTogetherAreAppliedInTurn) {
  Translate();
  MakePatch();
  dialogs.boxes.clear();
  dialogs.patch_game = dir / "player";
  const std::string again = dir / "share/again.qpatch";
  std::filesystem::copy_file(patch, again);
  form.OpenFiles({QString::fromStdString(patch), QString::fromStdString(again)});
  // The second apply starts only after the first ends, so there can be a moment when the form is
  // not running. The wait therefore also holds until both dialogs have been asked, for up to
  // 20000.
  WaitWhile([&] { return form.Running() || dialogs.patch_games_asked.size() < 2; }, 20000);
  WaitWhile([&] { return form.Running(); });
  ASSERT_EQ(dialogs.patch_games_asked.size(), 2u);
  EXPECT_EQ(dialogs.patch_games_asked[1].patch_path, again);
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[0].rfind("Apply patch|Patch applied to ", 0), 0u) << dialogs.boxes[0];
  // The second patch finds the first one already applied and changes nothing.
  EXPECT_EQ(dialogs.boxes[1].rfind("Apply patch|The game in ", 0), 0u) << dialogs.boxes[1];
  EXPECT_EQ(ReadFile(dir / "player/data.wga"), translated);
}

}  // namespace
}  // namespace quorrin::test
