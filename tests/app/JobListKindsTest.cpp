// The job list tells what kind of files it holds, asks before files of another kind replace
// it, and asks before a long list is cleared.
#include <gtest/gtest.h>

#include "FakeFormDialogs.h"
#include "JobListCaption.h"
#include "TMainForm.h"
#include "session/JobKinds.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

using app::TMainForm;

// Each case pairs a kind and a count with the expected caption. A count of zero gives an empty
// caption whatever the kind, and the count picks singular or plural. A project list is named by
// the result logs it holds, and kind 0 falls back to the plain word items.
TEST(JobListCaption, NamesTheCountAndTheKind) {
  struct Case {
    TJobKind kind;
    std::size_t count;
    const char* caption;
  };
  const Case cases[] = {
      {jkDataPack, 0, ""},
      {jkDataPack, 1, "1 data pack"},
      {jkDataPack, 12, "12 data packs"},
      {jkScript, 1, "1 script"},
      {jkScript, 2, "2 scripts"},
      {jkTextSplit, 3, "3 text splits"},
      {jkLog, 3, "3 result logs"},
      {jkLog, 1, "1 result log"},
      {jkProjectList, 4, "4 result logs from a project list"},
      {0, 2, "2 items"},
  };
  for (const auto& c : cases) EXPECT_EQ(app::JobListCaption(c.kind, c.count), c.caption);
}

// The fixture holds one window over a fake dialogs object. form is declared last, so it is
// destroyed before dialogs, which it holds by pointer.
class JobListKindsTest : public ::testing::Test {
 protected:
  // Writes count one-byte files named f0, f1, ... with the given extension into the temp folder
  // and returns their paths. For example, Files(".wga", 3) gives f0.wga to f2.wga, and a later
  // call with the same extension rewrites the same names.
  std::vector<std::string> Files(const std::string& extension, int count) {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
      files.push_back(dir / ("f" + std::to_string(i) + extension));
      WriteFile(files.back(), "x");
    }
    return files;
  }

  std::string Caption() { return form.CurrentMessage->text().toStdString(); }

  FakeFormDialogs dialogs;
  TempDir dir;
  TMainForm form{&dialogs};
};

// Adding, removing, scanning and clearing each update the caption. Three packs minus the selected
// first row leave 2 data packs. A scan of tree with type index 4 then replaces them with the two
// .log files found in it and its subfolder.
TEST_F(JobListKindsTest, StatusLineFollowsTheList) {
  EXPECT_EQ(Caption(), "");
  dialogs.WillSelect(Files(".wga", 3), 1);
  form.BAddLogClick();
  EXPECT_EQ(Caption(), "3 data packs");
  form.LogList->selectionModel()->select(form.JobListModel().index(0), QItemSelectionModel::Select);
  form.BRemLogClick();
  EXPECT_EQ(Caption(), "2 data packs");
  WriteFile(dir / "tree/a.log", "");
  WriteFile(dir / "tree/sub/b.log", "");
  dialogs.dir_form = ScanWith(dir / "tree", 4);
  form.ProcessDirClick();
  EXPECT_EQ(Caption(), "2 result logs");
  form.BClearAllClick();
  EXPECT_EQ(Caption(), "");
}

TEST_F(JobListKindsTest, FilesOfAnotherKindReplaceTheListOnlyOnceConfirmed) {
  const std::vector<std::string> packs = Files(".wga", 2);
  const std::string script = Files(".txt", 1).front();
  dialogs.WillSelect(packs, 1);
  form.BAddLogClick();
  dialogs.WillSelect({packs[0]}, 1);
  form.BAddLogClick();
  EXPECT_TRUE(dialogs.questions.empty()) << "the same kind extends the list";

  // With the answer no, the list keeps its three entries and its kind. The question counts both
  // the current list and the incoming files.
  dialogs.confirm = false;
  dialogs.WillSelect({script}, 2);
  form.BAddLogClick();
  EXPECT_EQ(dialogs.questions,
            (std::vector<std::string>{"Add files|The job list holds 3 data packs; a list holds "
                                      "files of one kind. Replace them with 1 script?"}));
  EXPECT_EQ(form.Session().Inputs.JobList, (StringList{packs[0], packs[1], packs[0]}));
  EXPECT_EQ(form.Session().Inputs.JobKind, jkDataPack);
  EXPECT_TRUE(form.BProcess->isEnabled()) << "the list's buttons are back";

  // With the answer yes, the whole list is replaced by the incoming script and the kind switches
  // with it.
  dialogs.confirm = true;
  dialogs.WillSelect({script}, 2);
  form.BAddLogClick();
  EXPECT_EQ(form.Session().Inputs.JobList, (StringList{script}));
  EXPECT_EQ(form.Session().Inputs.JobKind, jkScript);
  EXPECT_EQ(Caption(), "1 script");
}

// The question names the .lst file instead of counting its entries, and says it for a single pack
// where a longer list gets them. The kind stays data pack, so the answer was no.
TEST_F(JobListKindsTest, ProjectListOverAnotherKindAsksByItsName) {
  dialogs.WillSelect(Files(".wga", 1), 1);
  form.BAddLogClick();
  WriteFile(dir / "game.lst", "x.log\r\n");
  dialogs.WillSelect({dir / "game.lst"}, 4);
  form.BAddLogClick();
  EXPECT_EQ(dialogs.questions,
            (std::vector<std::string>{"Add files|The job list holds 1 data pack; a list holds "
                                      "files of one kind. Replace it with the logs of game.lst?"}));
  EXPECT_EQ(form.Session().Inputs.JobKind, jkDataPack);
}

// Clearing asks only above five entries: 1 and 5 items are cleared at once whatever the answer,
// while 6 items ask and then follow the answer. Each case gets a fresh window and an emptied
// question record, but shares the dialogs object.
TEST_F(JobListKindsTest, ClearAllAsksOnlyForALongList) {
  struct Case {
    int items;
    bool answer;
    bool asked;
    bool cleared;
  };
  const Case cases[] = {
      {1, false, false, true},
      {5, false, false, true},
      {6, false, true, false},
      {6, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + (c.answer ? " yes" : " no"));
    TMainForm window(&dialogs);
    dialogs.questions.clear();
    dialogs.confirm = c.answer;
    dialogs.WillSelect(Files(".wga", c.items), 1);
    window.BAddLogClick();
    window.BClearAllClick();
    EXPECT_EQ(dialogs.questions,
              c.asked ? std::vector<std::string>{"Clear all|Remove all " + std::to_string(c.items) +
                                                 " data packs from the job list?"}
                      : std::vector<std::string>{});
    EXPECT_EQ(window.Session().Inputs.JobList.empty(), c.cleared);
    // Clear all stays enabled exactly while the list still holds entries.
    EXPECT_EQ(window.BClearAll->isEnabled(), !c.cleared);
  }
}

}  // namespace
}  // namespace quorrin::test
