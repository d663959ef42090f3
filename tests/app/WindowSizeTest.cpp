// The window can be resized, shares its height between the job list and the results, and opens
// again with the size and place it was closed with.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>

#include "FakeFormDialogs.h"
#include "TMainForm.h"
#include "Version.h"

namespace quorrin::test {
namespace {

TEST(WindowSizeTest, ResizesAndSharesTheHeightThroughASplitter) {
  FakeFormDialogs dialogs;
  app::TMainForm form(&dialogs);
  form.show();
  // 688 × 464 is the size a new window opens with. A minimum that differs from the maximum means
  // it can be resized.
  EXPECT_EQ(form.size(), QSize(688, 464)) << "the first size";
  EXPECT_NE(form.minimumSize(), form.maximumSize());
  auto* splitter = form.findChild<QSplitter*>("ListAndResults");
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->orientation(), Qt::Vertical);
  EXPECT_EQ(splitter->widget(0), form.LogList);
  EXPECT_EQ(splitter->widget(1), form.Results);

  form.resize(1000, 700);
  QApplication::processEvents();
  EXPECT_EQ(form.LogList->width(), 1000);
  EXPECT_EQ(form.Results->width(), 1000);
  // In a 1000 × 700 window, the list, the splitter's handle and the results fill the height left
  // after the menu bar, a 26-pixel band and GroupBox1's 66 pixels.
  EXPECT_EQ(form.LogList->height() + form.Results->height() + splitter->handleWidth(),
            700 - form.findChild<QMenuBar*>("MenuBar")->height() - 26 - 66);
  // The group box is pinned to the bottom: 700 − 66 gives y 634, and it spans the full width.
  EXPECT_EQ(form.GroupBox1->geometry(), QRect(0, 634, 1000, 66));
  EXPECT_EQ(form.Stop->geometry(), QRect(924, 10, 71, 19)) << "at the right edge";
  EXPECT_EQ(form.Progress->width(), 983);

  splitter->setSizes({400, 200});
  const QList<int> sizes = splitter->sizes();
  // The splitter keeps the 400:200 proportion it was given, so the list stays the taller pane.
  EXPECT_GT(sizes[0], sizes[1]);
}

TEST(WindowSizeTest, OpensWithTheSizeAndSplitItWasClosedWith) {
  FakeFormDialogs dialogs;
  QList<int> sizes;
  {
    app::TMainForm form(&dialogs);
    form.show();
    form.resize(900, 600);
    QApplication::processEvents();
    auto* splitter = form.findChild<QSplitter*>("ListAndResults");
    splitter->setSizes({350, 150});
    sizes = splitter->sizes();
    form.close();
  }
  app::TMainForm again(&dialogs);
  again.show();
  QApplication::processEvents();
  EXPECT_EQ(again.size(), QSize(900, 600));
  // The sizes are read back after setSizes instead of taken as 350 and 150, because the splitter
  // may adjust them to fit.
  EXPECT_EQ(again.findChild<QSplitter*>("ListAndResults")->sizes(), sizes);
}

TEST(WindowSizeTest, TheMenuBarHoldsEveryToolBarButtonWithItsKey) {
  FakeFormDialogs dialogs;
  app::TMainForm form(&dialogs);
  auto* bar = form.findChild<QMenuBar*>("MenuBar");
  ASSERT_NE(bar, nullptr);
  QStringList titles;
  QStringList texts;
  for (QAction* menu : bar->actions()) {
    titles.append(menu->text());
    for (QAction* action : menu->menu()->actions()) texts.append(action->text());
  }
  EXPECT_EQ(titles, (QStringList{"&File", "&Run", "&Tools", "&Help"}));
  // Each button's key, from its tool tip, beside its words.
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
           form.BAddLog, form.ProcessDir, form.BProcess, form.BCheck, form.BGrow, form.BUndo,
           form.BExit, form.BBrowse, form.BApplyPatch}) {
    const QString tip = button->toolTip();
    // The key is the text after the last " (" with the closing parenthesis dropped. "Process (F5)"
    // gives "F5".
    const QString key = tip.mid(tip.lastIndexOf(" (") + 2).chopped(1);
    // A menu item shows its key after a tab. Exactly one item may end with each button's key.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [&](const QString& text) { return text.endsWith("\t" + key); }),
              1)
        << tip.toStdString();
  }
  EXPECT_TRUE(texts.contains("About Quorrin Tool"));

  // An item does what its button does: Check without logs says what to add.
  for (QAction* menu : bar->actions()) {
    for (QAction* action : menu->menu()->actions()) {
      // Triggering the menu item must do what the Check button does: with no logs, it shows the
      // box asking for some.
      if (action->text().startsWith("Check\t")) action->trigger();
    }
  }
  EXPECT_EQ(dialogs.boxes,
            std::vector<std::string>{"Check|Add result logs or a project list to check them."});

  // About names the version, as quorrin-cli --version does.
  dialogs.boxes.clear();
  for (QAction* menu : bar->actions()) {
    for (QAction* action : menu->menu()->actions()) {
      if (action->text() == "About Quorrin Tool") action->trigger();
    }
  }
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  // The About box's text must start with the title, the program name and kVersion, followed by a
  // line break.
  EXPECT_EQ(
      dialogs.boxes[0].rfind(std::string("About Quorrin Tool|Quorrin Tool ") + kVersion + "\n", 0),
      0u)
      << dialogs.boxes[0];
}

}  // namespace
}  // namespace quorrin::test
