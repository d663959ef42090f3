// The box that ends a run: its title names the action, its icon and first line say whether
// everything went through, and a window user is pointed to buttons, not to the command line.
#include <gtest/gtest.h>

#include "CompletionBox.h"
#include "FakeFormDialogs.h"
#include "RunWait.h"
#include "TMainForm.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

using app::LeftOutLine;
using Icon = FakeFormDialogs::Icon;

// Each test gets a fresh temporary directory and a main form with fake dialogs, so boxes, icons
// and errors are read from the dialogs' recorded lists.
class CompletionBoxTest : public ::testing::Test {
 protected:
  // data.wga extracted into out; its one entry then rewritten with edited bytes.
  void ExtractAndEdit(const std::string& edited) {
    // The pack holds one four-byte entry, so an edit of four bytes fits its place and one of six
    // is 2 bytes larger, the number the too-large message names.
    WriteFile(dir / "game/data.wga", BuildPack({{{{"credits.txt", "AAAA"}}}}));
    dialogs.WillSelect({dir / "game/data.wga"}, 1);
    form.BAddLogClick();
    dialogs.directory = dir / "out";
    ProcessAndWait(form);
    WriteFile(dir / "out/data/TXT/0000_credits.txt", edited);
    dialogs.confirm = true;
    dialogs.WillSelect({dir / "out/result.log"}, 5);
    form.BAddLogClick();
  }

  FakeFormDialogs dialogs;
  TempDir dir;
  app::TMainForm form{&dialogs};
};

TEST_F(CompletionBoxTest, EachEndHasItsTitleIconAndFirstLine) {
  struct Case {
    const char* name;
    std::string edited;
    bool grow;
    std::string first_line;
    Icon icon;
  };
  const std::string too_large =
      "1 file was left out: 0000_credits.txt is 2 bytes larger than its place in data.wga. Check "
      "(F6) lists every such file; Grow packs puts larger files at the end of the pack.";
  const Case cases[] = {
      {"fits", "BBBB", false, "Operation complete!", Icon::Information},
      {"too large", "BBBBBB", false, too_large, Icon::Warning},
      {"too large, grown", "BBBBBB", true, "Operation complete!", Icon::Information},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExtractAndEdit(c.edited);
    // Each box is recorded with its icon, so the two lists stay the same length and back() of each
    // belongs to the same box.
    ASSERT_EQ(dialogs.boxes.size(), dialogs.box_icons.size());
    EXPECT_EQ(dialogs.boxes.back().rfind("Extraction finished|Operation complete!\n", 0), 0u);
    EXPECT_EQ(dialogs.box_icons.back(), Icon::Information);
    // The toggle keeps its state between passes, so it is clicked only when it differs from the
    // case, then turned off and the list cleared at the end of the pass so the next case starts
    // like the first.
    if (form.BGrow->isChecked() != c.grow) form.BGrow->click();
    ProcessAndWait(form);
    const std::string box = dialogs.boxes.back();
    // Only the text before the first newline is compared: the title, a bar, then the first line,
    // such as Put back|Operation complete!
    EXPECT_EQ(box.substr(0, box.find('\n')), "Put back|" + c.first_line);
    EXPECT_EQ(dialogs.box_icons.back(), c.icon);
    EXPECT_TRUE(dialogs.errors.empty());
    if (form.BGrow->isChecked()) form.BGrow->click();
    form.BClearAllClick();
  }
}

TEST_F(CompletionBoxTest, AnErrorIsShownAsAnErrorNotAsACompletion) {
  // gone.wga is never written, so processing fails, and that failure must reach the error list
  // without any completion box.
  dialogs.WillSelect({dir / "gone.wga"}, 1);
  form.BAddLogClick();
  dialogs.directory = dir / "out";
  ProcessAndWait(form);
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(CompletionBoxTest, TheUndoRecordLineNamesTheButton) {
  ExtractAndEdit("BBBB");
  ProcessAndWait(form);
  const QString results = form.Results->toPlainText();
  EXPECT_TRUE(results.contains("(\"Undo last insertion\", Ctrl+Alt+Z, restores the game files)."))
      << results.toStdString();
  // The undo hint names the window's button and shortcut, never the command-line tool.
  EXPECT_FALSE(results.contains("quorrin-cli")) << results.toStdString();
}

TEST(LeftOutLineTest, SaysHowManyAndWhyInPlainWords) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::int64_t count;
    bool grow;
    bool check;
    std::string expected;
  };
  // A check leaves out the Check (F6) part of this hint, as the checked case shows.
  const std::string hint =
      " Check (F6) lists every such file; Grow packs puts larger files at the end of the pack.";
  const Case cases[] = {
      {"nothing left out", {}, 0, false, false, ""},
      {"one too large",
       {"/o/0001_credits.txt greater by 17 bytes."},
       1,
       false,
       false,
       "1 file was left out: 0001_credits.txt is 17 bytes larger than its place in its pack." +
           hint},
      {"two, the first too large",
       {"/o/a.txt greater by 3 bytes.", "/o/b.txt greater by 1 bytes."},
       2,
       false,
       false,
       "2 files were left out; the first: a.txt is 3 bytes larger than its place in its pack." +
           hint},
      {"checked",
       {"/o/a.txt greater by 3 bytes."},
       1,
       false,
       true,
       "1 file would be left out: a.txt is 3 bytes larger than its place in its pack. Grow packs "
       "puts larger files at the end of the pack."},
      {"another reason",
       {"/o/s.txt: left unchanged: its dump /o/s.dump is missing"},
       1,
       false,
       false,
       "1 file was left out: /o/s.txt: left unchanged: its dump /o/s.dump is missing."},
      {"other reasons, several",
       {"/o/s.txt is not a regular file; entry left unchanged."},
       2,
       false,
       false,
       "2 files were left out; the first: /o/s.txt is not a regular file; entry left unchanged. "
       "The results list every one."},
  };
  // count may exceed the lines given: the last case has one line but a count of 2, so the message
  // adds that the results list every one. A reason other than being too large gets no hint and
  // only a closing full stop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LeftOutLine(c.lines, c.count, {}, c.grow, c.check), c.expected);
  }
}

}  // namespace
}  // namespace quorrin::test
