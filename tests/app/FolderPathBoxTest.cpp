// "Open target folder" where the desktop has no file manager: the folder's path in a box, with a
// button that copies it.
#include "FolderPathBox.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include "QtFormDialogs.h"
#include "QtText.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

// When the desktop shows the folder, no box appears. When it cannot, a non-modal box opens over
// the window with the path, a Copy button and a Close button.
TEST(FolderPathBoxTest, AFolderTheDesktopCannotShowGetsABoxWithItsPath) {
  TempDir dir;
  const std::string target = dir / "out";
  const struct {
    const char* what;
    bool desktop_opens;
  } cases[] = {
      {"a file manager shows the folder", true},
      {"no launcher on the desktop", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget window;
    app::QtFormDialogs dialogs;
    // The box is looked up as a child of window, which SetOwner made the owner.
    dialogs.SetOwner(&window);
    std::vector<QUrl> asked;
    // The hook records each URL it is asked to open and answers, as the case says, whether the
    // desktop showed it.
    dialogs.OpenFolderWith = [&](const QUrl& folder) {
      asked.push_back(folder);
      return c.desktop_opens;
    };
    dialogs.OpenFolder(target);
    EXPECT_EQ(asked, std::vector<QUrl>{QUrl::fromLocalFile(app::FromBytes(target))});
    QPointer<app::TFolderPathBox> box = window.findChild<app::TFolderPathBox*>();
    if (c.desktop_opens) {
      EXPECT_TRUE(box.isNull()) << "no box when the folder is on show";
      continue;
    }
    ASSERT_FALSE(box.isNull()) << "the box opens over the window";
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal()) << "the window stays usable beside it";
    EXPECT_EQ(app::ToBytes(box->Path->text()), target);
    // The clipboard holds other text first, so the check proves that Copy changed it.
    QGuiApplication::clipboard()->setText("something else");
    box->Copy->click();
    EXPECT_EQ(app::ToBytes(QGuiApplication::clipboard()->text()), target);
    box->Close->click();
    EXPECT_FALSE(box->isVisible());
    // A closed box is deleted later; sending the deferred-delete events now lets the QPointer show
    // that it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull()) << "a closed box is gone";
  }
}

}  // namespace
}  // namespace quorrin::test
