// The tool bar's check action (what putting the files back would do, nothing written) and the
// grow toggle (an edited entry larger than its area goes to the end of the pack).
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QImage>

#include "FakeFormDialogs.h"
#include "PackBrowser.h"
#include "RunWait.h"
#include "TMainForm.h"
#include "common/PathText.h"
#include "handlers/PackFormat.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

class CheckAndGrowTest : public ::testing::Test {
 protected:
  CheckAndGrowTest() {
    pack = dir / "game/data.wga";
    original = BuildPack({{{{"a.txt", "AAAA"}, {"b.txt", "BBBB"}}}});
    WriteFile(pack, original);
    dialogs.WillSelect({pack}, 1);
    form.BAddLogClick();
    dialogs.directory = dir / "out";
    ProcessAndWait(form);
    // a.txt no longer fits its entry; b.txt is edited in its size.
    WriteFile(dir / "out/data/TXT/0000_a.txt", "aaaaaa");
    WriteFile(dir / "out/data/TXT/0001_b.txt", "bbbb");
    form.BClearAllClick();
    dialogs.WillSelect({dir / "out/result.log"}, 5);
    form.BAddLogClick();
    dialogs.boxes.clear();
  }

  // The data of every entry record of the pack, in directory order.
  std::vector<std::string> Entries() {
    FileStream stream(pack, FileStream::Mode::Read);
    PackDirectory directory(stream, pack);
    std::vector<std::string> data;
    directory.Walk(false, [&](const PackEntry& entry) {
      std::string bytes(entry.data_size, '\0');
      FileStream reader(pack, FileStream::Mode::Read);
      reader.Seek(entry.data_offset);
      reader.ReadExact(bytes.data(), bytes.size());
      data.push_back(bytes);
    });
    return data;
  }

  FakeFormDialogs dialogs;
  TempDir dir;
  std::string pack;
  std::string original;
  app::TMainForm form{&dialogs};
};

TEST_F(CheckAndGrowTest, ButtonsSitAfterUndoWithTooltips) {
  const auto actions = form.ToolBar1->actions();
  ASSERT_EQ(actions.size(), 17);
  EXPECT_EQ(form.ToolBar1->widgetForAction(actions[8]), form.BCheck);
  EXPECT_EQ(form.ToolBar1->widgetForAction(actions[9]), form.BGrow);
  EXPECT_FALSE(form.BCheck->toolTip().isEmpty());
  EXPECT_FALSE(form.BGrow->toolTip().isEmpty());
  EXPECT_TRUE(form.BGrow->isCheckable());
  EXPECT_FALSE(form.BGrow->isChecked());
}

// The toggle's on-state is plain to see: its face turns another colour, not a faint frame.
TEST_F(CheckAndGrowTest, GrowPacksLooksPressedInWhenOn) {
  form.show();
  QApplication::processEvents();
  const QImage off = form.BGrow->grab().toImage();
  form.BGrow->click();
  QApplication::processEvents();
  const QImage on = form.BGrow->grab().toImage();
  ASSERT_EQ(off.size(), on.size());
  // The mean change of grey level over the face: a faint frame moves it by a few levels.
  double change = 0;
  for (int y = 0; y < off.height(); ++y)
    for (int x = 0; x < off.width(); ++x)
      change += std::abs(qGray(off.pixel(x, y)) - qGray(on.pixel(x, y)));
  change /= off.width() * off.height();
  EXPECT_GT(change, 40) << "grey levels on average";
}

TEST_F(CheckAndGrowTest, CheckReportsWithoutWriting) {
  QString caption_with_box;
  dialogs.on_information = [&] { caption_with_box = form.CurrentMessage->text(); };
  CheckAndWait(form);
  EXPECT_EQ(caption_with_box, "1 result log") << "already while the check's box is open";
  EXPECT_EQ(ReadFile(pack), original);
  const QString results = form.Results->toPlainText();
  EXPECT_TRUE(results.contains("0000_a.txt greater by 2 bytes.")) << results.toStdString();
  const std::string summary = "1 file would be put back, 1 left out, 0 unchanged.";
  EXPECT_TRUE(results.endsWith(QString::fromStdString(summary))) << results.toStdString();
  EXPECT_EQ(dialogs.boxes,
            std::vector<std::string>{"Check|1 file would be left out: 0000_a.txt is 2 bytes larger "
                                     "than its place in " +
                                     FileNamePart(pack) +
                                     ". Grow packs puts larger files at the end of the pack.\n" +
                                     summary});
  EXPECT_EQ(dialogs.box_icons.back(), FakeFormDialogs::Icon::Warning);
  // The check's last file gives way to what the list holds.
  EXPECT_EQ(form.CurrentMessage->text(), "1 result log");
  EXPECT_EQ(form.Progress->value(), 0);
  EXPECT_EQ(form.Total->value(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "out/.quorrin-undo"));

  form.BGrow->click();  // a grown entry fits
  CheckAndWait(form);
  EXPECT_TRUE(form.Results->toPlainText().endsWith(
      "2 files would be put back (1 grown past its old size), 0 left out, 0 unchanged."))
      << form.Results->toPlainText().toStdString();
  EXPECT_EQ(ReadFile(pack), original);
}

TEST_F(CheckAndGrowTest, CheckOfAnExtractionListSaysWhatItChecks) {
  form.BClearAllClick();
  dialogs.WillSelect({pack}, 1);
  form.BAddLogClick();
  CheckAndWait(form);
  EXPECT_EQ(dialogs.boxes,
            std::vector<std::string>{"Check|Add result logs or a project list to check them."});
  EXPECT_EQ(ReadFile(pack), original);
}

TEST_F(CheckAndGrowTest, GrowMovesALargerFileToTheEndOfThePack) {
  ProcessAndWait(form);  // without grow: a.txt is left out
  EXPECT_EQ(Entries(), (std::vector<std::string>{"AAAA", "bbbb"}));

  form.BGrow->click();
  EXPECT_TRUE(form.Session().Inputs.GrowPacks);
  ProcessAndWait(form);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"aaaaaa", "bbbb"}));
  EXPECT_TRUE(form.Results->toPlainText().contains("grew by 2 bytes"));
  // The box says the pack grew, not only the results pane.
  ASSERT_FALSE(dialogs.boxes.empty());
  EXPECT_NE(dialogs.boxes.back().find(
                "1 file put back (1 grown past its old size), 0 left out, 1 unchanged."),
            std::string::npos)
      << dialogs.boxes.back();

  form.BGrow->click();
  EXPECT_FALSE(form.Session().Inputs.GrowPacks);
}

// A browser open on the pack shows it as the insertion run left it: the grown entry at its new
// place and size, its preview the new text.
TEST_F(CheckAndGrowTest, AnOpenBrowserShowsThePackAsTheGrowRunLeftIt) {
  app::TPackBrowser* browser = form.OpenBrowser(pack);
  ASSERT_NE(browser, nullptr);
  const std::int64_t end_before = static_cast<std::int64_t>(original.size());
  form.BGrow->click();
  ProcessAndWait(form);
  const std::vector<PackRecord>& records = browser->Model()->Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "a.txt");
  EXPECT_EQ(records[0].data_size, 6u);
  EXPECT_EQ(records[0].data_offset, end_before) << "moved to the old end of the pack";
  browser->Filter->setText("a.txt");
  browser->Tree->setCurrentIndex(browser->Tree->model()->index(0, 0));
  EXPECT_EQ(browser->PreviewText->toPlainText(), "aaaaaa");
  browser->close();
}

}  // namespace
}  // namespace quorrin::test
