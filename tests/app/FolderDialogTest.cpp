// The folder dialog of a run says what the folder is for, and an insertion's opens where its
// log lies: the working tree that keeps the undo record.
#include <gtest/gtest.h>

#include "CompletionBox.h"
#include "FakeFormDialogs.h"
#include "RunWait.h"
#include "TMainForm.h"
#include "common/PathText.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

class FolderDialogTest : public ::testing::Test {
 protected:
  FakeFormDialogs dialogs;
  TempDir dir;
  app::TMainForm form{&dialogs};
};

TEST_F(FolderDialogTest, EachRunAsksForItsFolderByWhatItIsFor) {
  WriteFile(dir / "game/data.wga", BuildPack({{{{"a.txt", "AAAA"}}}}));
  struct Step {
    const char* name;
    std::string file;
    int filter;
    std::optional<std::string> chosen;
    std::string start;
    std::string title;
  };
  // The second extraction makes the last target another folder than the log's.
  const Step steps[] = {
      {"first extraction", dir / "game/data.wga", 1, dir / "tree", CurrentDirectory(),
       app::kExtractIntoTitle},
      {"insertion", dir / "tree/result.log", 5, std::nullopt, dir / "tree", app::kWorkingTreeTitle},
      {"extraction elsewhere", dir / "game/data.wga", 1, dir / "other", dir / "tree",
       app::kExtractIntoTitle},
      {"insertion after it", dir / "tree/result.log", 5, std::nullopt, dir / "tree",
       app::kWorkingTreeTitle},
  };
  dialogs.confirm = true;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    dialogs.WillSelect({s.file}, s.filter);
    form.BAddLogClick();
    dialogs.directory = s.chosen;
    ProcessAndWait(form);
    ASSERT_FALSE(dialogs.chooser_starts.empty());
    EXPECT_EQ(dialogs.chooser_starts.back(), s.start);
    EXPECT_EQ(dialogs.chooser_titles.back(), s.title);
  }
  EXPECT_TRUE(dialogs.errors.empty());
}

}  // namespace
}  // namespace quorrin::test
