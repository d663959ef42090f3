// The pack browser under the offscreen platform: the tree of a pack's records, the filter,
// extraction of the selected entries and the preview of the current one.
#include "PackBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include <optional>
#include <tuple>

#include <QApplication>
#include <QDeadlineTimer>
#include <QScreen>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include "FakeFormDialogs.h"
#include "RunWait.h"
#include "TMainForm.h"
#include "common/StringList.h"
#include "handlers/PackListing.h"
#include "jobs/FileTypes.h"
#include "jobs/ProcessingRun.h"
#include "support/PackBuilder.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"
#include "support/TgaBytes.h"

namespace quorrin::test {
namespace {

using app::TPackTreeModel;

// A 2 by 3 picture at 24 bits per pixel: the header, then 2 * 3 * 3 = 18 pattern bytes, so
// kTga.size() is the header's length plus 18, which is the size the tree shows for big.tga.
const std::string kTga = TgaHeaderBytes({2, 3, 24, 8}) + PatternBytes(2 * 3 * 3);

// Builds a 24-bit picture of any size; width and height are widened to size_t before they are
// multiplied, so the pixel byte count (for example 2000 * 4 * 3 = 24000) is computed in size_t.
std::string Tga(int width, int height) {
  return TgaHeaderBytes({width, height, 24, 8}) +
         PatternBytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
}

// The pack of the tests below; the second version as a Grow run leaves it: "Fonts/menu.txt"
// grew, which moves every entry after it, and "bin.dat" is gone.
std::string FirstPack() {
  // Records are numbered in the order given, across both groups: 0 big.tga, 1 menu.txt, 2
  // boot.ini, 3 empty.dat, 4 readme, 5 bin.dat; the tests' chosen sets such as {0, 1, 4} rely on
  // this order. The names mix "\\", "/" and ":" so the tree's folder split is exercised by each
  // separator.
  return BuildPack(
      {{{{"Fonts\\big.tga", kTga}, {"Fonts/menu.txt", "Men\xfc"}, {"sys:boot.ini", "[boot]\r\n"}}},
       {{{"empty.dat", ""}, {"readme", "hello\n"}, {"bin.dat", std::string("\0\1\2\3", 4)}}}});
}
// Begins with the same bytes as the first menu text and is longer, so the data of every record
// stored after record 1 starts at a different offset.
const std::string kGrownMenu = "Men\xfc und noch viel mehr dazu";
// Same records as FirstPack with menu.txt grown and bin.dat left out, so it holds 5 records; the
// reload tests wait for exactly that count.
std::string GrownPack() {
  return BuildPack(
      {{{{"Fonts\\big.tga", kTga}, {"Fonts/menu.txt", kGrownMenu}, {"sys:boot.ini", "[boot]\r\n"}}},
       {{{"empty.dat", ""}, {"readme", "hello\n"}}}});
}

// Runs the event loop until done holds, for at most five seconds.
bool WaitFor(const std::function<bool()>& done) {
  // QTest::qWait keeps processing events between checks, so queued signals and file change notices
  // reach the browser while the loop waits; false after 5000 ms lets the caller report what never
  // happened.
  QDeadlineTimer deadline(5000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(20);
  }
  return true;
}

// Each test gets a new temporary folder with the pack at game/data.wga, fake dialogs that record
// every box and answer every question, and a browser built on those dialogs.
class PackBrowserTest : public ::testing::Test {
 protected:
  PackBrowserTest() {
    pack = dir / "game/data.wga";
    // Records 0..5; "empty.dat" has no data.
    WriteFile(pack, FirstPack());
  }

  // The row of the tree (as the filter shows it) whose entry or folder has this stored path.
  QModelIndex Find(const std::string& path, const QModelIndex& parent = QModelIndex()) {
    // The search goes depth first through the filtered model, so a row the filter hides is never
    // found and the invalid index returned is how tests check that a row is hidden. Folders carry
    // their name prefix with its separator as stored name ("Fonts\\", "sys:"), entries their full
    // stored path.
    auto* model = browser.Filtered();
    for (int r = 0; r < model->rowCount(parent); ++r) {
      const QModelIndex row = model->index(r, 0, parent);
      if (row.data(TPackTreeModel::kStoredNameRole).toByteArray().toStdString() == path) return row;
      const QModelIndex below = Find(path, row);
      if (below.isValid()) return below;
    }
    return {};
  }

  // The stored names of every entry the tree shows, in tree order.
  std::vector<std::string> ShownEntries(const QModelIndex& parent = QModelIndex()) {
    std::vector<std::string> names;
    auto* model = browser.Filtered();
    for (int r = 0; r < model->rowCount(parent); ++r) {
      const QModelIndex row = model->index(r, 0, parent);
      // Entries have a record number of 0 or more; folder rows fail this test, so only entries are
      // listed, while the recursion still descends through folders.
      if (row.data(TPackTreeModel::kRecordRole).toInt() >= 0)
        names.push_back(row.data(TPackTreeModel::kStoredNameRole).toByteArray().toStdString());
      // Children follow their parent row, so the list is in the order the tree shows, folder
      // contents before the next top-level row.
      for (const std::string& name : ShownEntries(row)) names.push_back(name);
    }
    return names;
  }

  QString Cell(const QModelIndex& row, int column) {
    // Reads the display text of another column of the same row, for the size, offset and kind
    // columns.
    return row.siblingAtColumn(column).data(Qt::DisplayRole).toString();
  }

  void Select(const std::vector<std::string>& paths) {
    // Clearing first makes each call replace the selection instead of adding to it.
    browser.Tree->selectionModel()->clearSelection();
    for (const std::string& path : paths) {
      const QModelIndex row = Find(path);
      // A fatal assertion in this helper returns only from the helper; the test itself goes on
      // with whatever was selected so far.
      ASSERT_TRUE(row.isValid()) << path;
      // Rows selects every column of the row, which selectedRows() needs to report it in
      // SelectedPaths.
      browser.Tree->selectionModel()->select(
          row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }

  void MakeCurrent(const std::string& path) {
    const QModelIndex row = Find(path);
    ASSERT_TRUE(row.isValid()) << path;
    // Changing the current row is what makes the browser show the preview the tests check.
    browser.Tree->setCurrentIndex(row);
  }

  // The stored paths of the selected rows.
  std::set<std::string> SelectedPaths() {
    // A set, so the selection's order and any duplicate rows do not matter to the comparison.
    std::set<std::string> paths;
    for (const QModelIndex& row : browser.Tree->selectionModel()->selectedRows())
      paths.insert(row.data(TPackTreeModel::kStoredNameRole).toByteArray().toStdString());
    return paths;
  }

  std::string CurrentPath() {
    // The current index may sit in any column; the stored name is read from column 0, as Find
    // reads it. With no current row this gives an empty string.
    return browser.Tree->currentIndex()
        .siblingAtColumn(0)
        .data(TPackTreeModel::kStoredNameRole)
        .toByteArray()
        .toStdString();
  }

  bool Expanded(const std::string& folder) {
    const QModelIndex row = Find(folder);
    // EXPECT rather than ASSERT: a missing folder records a failure yet the helper still returns a
    // value, false for an invalid index.
    EXPECT_TRUE(row.isValid()) << folder;
    return browser.Tree->isExpanded(row);
  }

  void ShowBrowser() {
    // 900 by 600 leaves the image view wider than 100 and narrower than 2000 pixels, which
    // PicturesFitTheViewOrShowAtOneToOne checks before using it.
    browser.resize(900, 600);
    browser.show();
    browser.activateWindow();
    // isVisible checks and viewport sizes need the window shown and active, even on the offscreen
    // platform.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&browser));
  }

  TempDir dir;
  std::string pack;
  FakeFormDialogs dialogs;
  // Declared after dialogs, so it is built after them and destroyed before them.
  app::TPackBrowser browser{dialogs};
};

TEST_F(PackBrowserTest, TreeHoldsFoldersOfTheNamesWithSizesOffsetsAndKinds) {
  ASSERT_TRUE(browser.Open(pack));
  auto* model = browser.Filtered();
  // Two folders made from the name prefixes, then the three names without a separator: Fonts, sys,
  // empty.dat, readme, bin.dat.
  ASSERT_EQ(model->rowCount(), 5);
  std::vector<QString> top;
  for (int r = 0; r < model->rowCount(); ++r) top.push_back(Cell(model->index(r, 0), 0));
  EXPECT_EQ(top, (std::vector<QString>{"Fonts", "sys", "empty.dat", "readme", "bin.dat"}));

  const QModelIndex fonts = Find("Fonts\\");
  ASSERT_TRUE(fonts.isValid()) << "the first separator names the folder";
  EXPECT_EQ(model->rowCount(fonts), 2) << "\\ and / both separate";
  EXPECT_EQ(Cell(fonts, TPackTreeModel::kKindColumn), "Folder");

  // Records is the pack's full list, whatever the filter shows: 6 here, with bin.dat included.
  const std::vector<PackRecord>& records = browser.Model()->Records();
  ASSERT_EQ(records.size(), 6u);
  const struct {
    std::string path;
    QString label, size, offset, kind;
  } rows[] = {
      {"Fonts\\big.tga", "big.tga", QString::number(kTga.size()),
       QString::number(records[0].data_offset), "TGA"},
      {"Fonts/menu.txt", "menu.txt", "4", QString::number(records[1].data_offset), "TXT"},
      {"sys:boot.ini", "boot.ini", "8", QString::number(records[2].data_offset), "INI"},
      {"empty.dat", "empty.dat", "", "", "(no data)"},
      {"readme", "readme", "6", QString::number(records[4].data_offset), ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    const QModelIndex index = Find(row.path);
    ASSERT_TRUE(index.isValid());
    EXPECT_EQ(Cell(index, TPackTreeModel::kNameColumn), row.label);
    EXPECT_EQ(Cell(index, TPackTreeModel::kSizeColumn), row.size);
    EXPECT_EQ(Cell(index, TPackTreeModel::kOffsetColumn), row.offset);
    EXPECT_EQ(Cell(index, TPackTreeModel::kKindColumn), row.kind);
  }
  // Data is laid out in record order, so menu.txt's bytes follow big.tga's.
  EXPECT_GT(records[1].data_offset, records[0].data_offset);
}

TEST_F(PackBrowserTest, FilterMatchesTheWholeStoredNameIgnoringCase) {
  ASSERT_TRUE(browser.Open(pack));
  const struct {
    const char* text;
    std::vector<std::string> shown;
  } cases[] = {
      {"", {"Fonts\\big.tga", "Fonts/menu.txt", "sys:boot.ini", "empty.dat", "readme", "bin.dat"}},
      {"MENU", {"Fonts/menu.txt"}},
      {"fonts", {"Fonts\\big.tga", "Fonts/menu.txt"}},
      {"s/m", {"Fonts/menu.txt"}},
      {"sys:", {"sys:boot.ini"}},
      {"*.TGA", {"Fonts\\big.tga"}},
      {"*.dat", {"empty.dat", "bin.dat"}},
      {"?eadme", {"readme"}},
      {"read", {"readme"}},
      {"read*x", {}},
      {"nothing", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Setting the text applies the filter at once; the checks below run with no event loop in
    // between.
    browser.Filter->setText(c.text);
    EXPECT_EQ(ShownEntries(), c.shown);
    // The status line counts what the filter lets through.
    const std::string all = std::to_string(browser.Model()->Records().size()) + " entry records";
    EXPECT_EQ(browser.CurrentMessage->text().toStdString(),
              *c.text == '\0' ? all
                              : std::to_string(c.shown.size()) + " of " + all +
                                    (c.shown.size() == 1 ? " matches" : " match") + " the filter");
  }
  browser.Filter->setText("menu");
  // The filter keeps a folder whose entries match even though the folder's own name does not, and
  // drops sys: since boot.ini does not match.
  EXPECT_TRUE(Find("Fonts\\").isValid()) << "a folder shows while an entry below it does";
  EXPECT_FALSE(Find("sys:").isValid());
}

// The files and result.log a run over the chosen records writes, as "run --only" would.
StringList ExpectedLog(const std::string& pack, const std::string& target,
                       const std::set<std::int64_t>& chosen) {
  // Builds the expected result.log without the browser: two header lines, then one line per record
  // in pack order, its output path under the target if chosen and "NULL" if not. For chosen {0, 1,
  // 4} that is three paths and NULL for records 2, 3 and 5.
  FakeStatus status;
  JobSession session{status};
  session.Inputs.TargetDir = target;
  StringList log = {"#Format: WGA", "#Source: " + pack};
  for (const PackRecord& record : ReadPackRecords(session, pack))
    log.push_back(chosen.count(record.record) ? record.output_path : "NULL");
  return log;
}

std::set<std::string> FilesBelow(const std::string& root) {
  std::set<std::string> files;
  // Only regular files, so the folders a run makes do not count, and paths come back whole, rooted
  // at root.
  for (const auto& item : std::filesystem::recursive_directory_iterator(root))
    if (item.is_regular_file()) files.insert(item.path().string());
  return files;
}

TEST_F(PackBrowserTest, ExtractSelectedWritesTheChosenEntriesAndNullForTheRest) {
  ASSERT_TRUE(browser.Open(pack));
  const struct {
    const char* what;
    const char* filter;
    std::vector<std::string> selected;
    std::set<std::int64_t> chosen;
  } cases[] = {
      {"a folder and an entry", "", {"Fonts\\", "readme"}, {0, 1, 4}},
      {"a folder under a filter", "*.tga", {"Fonts\\"}, {0}},
      {"a record without data", "", {"empty.dat", "bin.dat"}, {5}},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    browser.Filter->setText(c.filter);
    Select(c.selected);
    EXPECT_TRUE(browser.ExtractSelected->isEnabled());
    // Each case writes to its own target, so one run's files never show up in the next case's
    // FilesBelow.
    const std::string target = dir / ("out" + std::to_string(++run));
    dialogs.directory = target;
    // Cleared so each case finds only the completion box of its own run.
    dialogs.completion_boxes.clear();
    ExtractAndWait(browser);

    const StringList log = ExpectedLog(pack, target, c.chosen);
    EXPECT_EQ(LoadStringList(target + "/result.log"), log);
    std::set<std::string> written = {target + "/result.log"};
    for (const std::string& line : log)
      if (line != "NULL" && line.front() != '#')
        written.insert(std::filesystem::path(line).lexically_normal().string());
    EXPECT_EQ(FilesBelow(target), written);
    ASSERT_EQ(dialogs.completion_boxes.size(), 1u);
    // The completion box counts the chosen records as "k of …": for the first case "3 of".
    EXPECT_NE(dialogs.completion_boxes[0].find(std::to_string(c.chosen.size()) + " of "),
              std::string::npos)
        << dialogs.completion_boxes[0];
  }
  // out1 is the first case's target: record 0 lands under data/TGA with its record number as
  // prefix, holding the bytes as stored.
  EXPECT_EQ(ReadFile(dir / "out1/data/TGA/0000_big.tga"), kTga);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(PackBrowserTest, CancelledTargetOrNoDataWritesNothing) {
  ASSERT_TRUE(browser.Open(pack));
  Select({"readme"});
  // An empty directory makes the fake chooser answer as if the user cancelled.
  dialogs.directory.reset();
  ExtractAndWait(browser);
  EXPECT_TRUE(dialogs.completion_boxes.empty());
  // chooser_starts counts how often a target was asked for; the cancelled run asked once.
  EXPECT_EQ(dialogs.chooser_starts.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir / "game/data/TXT"));

  Select({"empty.dat"});
  ExtractAndWait(browser);
  // A selection where no record holds data ends with a box before any target is asked, so the
  // count stays at 1.
  EXPECT_EQ(dialogs.chooser_starts.size(), 1u) << "nothing to extract: no target asked";
  EXPECT_EQ(dialogs.boxes.back(),
            "Extract selected|None of the selected entries holds data to extract.");
}

TEST_F(PackBrowserTest, PreviewShowsPicturesTextsAndBytes) {
  ASSERT_TRUE(browser.Open(pack));
  MakeCurrent("Fonts\\big.tga");
  // The preview picks its page by content: pictures, text, hex bytes, or a message.
  EXPECT_EQ(browser.PreviewPages->currentWidget(), browser.ImageArea);
  EXPECT_TRUE(browser.PreviewInfo->text().contains("2 x 3, 24 bits"))
      << browser.PreviewInfo->text().toStdString();
  browser.ActualSize->setChecked(true);
  // Checking ActualSize shows the picture at its own 2 by 3 pixels instead of fitted to the view.
  EXPECT_EQ(browser.PreviewImage->pixmap().size(), QSize(2, 3)) << "at 1:1";
  EXPECT_FALSE(browser.ActualSize->isHidden());

  MakeCurrent("Fonts/menu.txt");
  EXPECT_EQ(browser.PreviewPages->currentWidget(), browser.PreviewText);
  EXPECT_TRUE(browser.ActualSize->isHidden()) << "1:1 is for pictures";
  // Changing the code page decodes the same bytes again; the last byte decodes to a character in
  // windows-1252 but is not valid UTF-8 alone.
  browser.CodePage->setCurrentText("windows-1252");
  EXPECT_EQ(browser.PreviewText->toPlainText(), QString::fromUtf8("Men\xc3\xbc"));
  browser.CodePage->setCurrentText("UTF-8");
  EXPECT_EQ(browser.PreviewText->toPlainText(), QString::fromUtf8("Men\xef\xbf\xbd"))
      << "a byte that is not UTF-8 shows as a replacement character";

  MakeCurrent("readme");
  // readme has no extension; its bytes decide that it is shown as text.
  EXPECT_EQ(browser.PreviewPages->currentWidget(), browser.PreviewText)
      << "bytes that look like text are text";
  EXPECT_EQ(browser.PreviewText->toPlainText(), "hello\n");

  MakeCurrent("bin.dat");
  EXPECT_EQ(browser.PreviewPages->currentWidget(), browser.PreviewHex);
  // The hex view starts each line with an eight-digit offset, then the bytes.
  EXPECT_TRUE(browser.PreviewHex->toPlainText().startsWith("00000000  00 01 02 03"))
      << browser.PreviewHex->toPlainText().toStdString();

  MakeCurrent("empty.dat");
  EXPECT_EQ(browser.PreviewPages->currentWidget(), browser.PreviewMessage);
  EXPECT_EQ(browser.PreviewMessage->text(), "This record has no data in the pack.");
}

TEST_F(PackBrowserTest, DamagedEntryShowsAMessage) {
  ASSERT_TRUE(browser.Open(pack));
  // The pack is cut after it was opened: the last entries now reach past its end.
  std::filesystem::resize_file(pack, std::filesystem::file_size(pack) - 3);
  MakeCurrent("bin.dat");
  EXPECT_EQ(browser.PreviewPages->currentWidget(), browser.PreviewMessage);
  EXPECT_TRUE(browser.PreviewMessage->text().startsWith("The entry is damaged"))
      << browser.PreviewMessage->text().toStdString();
  // The damage message names the pack's path.
  EXPECT_TRUE(browser.PreviewMessage->text().contains(QString::fromStdString(pack)));
}

TEST_F(PackBrowserTest, PreviewReadsNoMoreThanTheCap) {
  ASSERT_TRUE(browser.Open(pack));
  const std::vector<PackRecord>& records = browser.Model()->Records();
  const struct {
    std::size_t record;
    std::uint64_t cap;
    app::EntryPreview::Kind kind;
  } cases[] = {
      {0, kTga.size() - 1, app::EntryPreview::Kind::Message},
      {0, kTga.size(), app::EntryPreview::Kind::Image},
      {4, 5, app::EntryPreview::Kind::Message},
      {4, 6, app::EntryPreview::Kind::Text},
      // Bytes shown in hex are only the first 4 KiB, whatever the entry's size.
      {5, 1, app::EntryPreview::Kind::Hex},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(records[c.record].name + " cap " + std::to_string(c.cap));
    // Called directly, without the tree, so each cap can be set per case.
    const app::EntryPreview preview = app::PreviewEntry(pack, records[c.record], c.cap);
    EXPECT_EQ(preview.kind, c.kind);
    if (c.kind == app::EntryPreview::Kind::Message) {
      EXPECT_NE(preview.message.find("too large to preview"), std::string::npos) << preview.message;
    }
  }
}

TEST_F(PackBrowserTest, DamagedPackIsRefusedWithItsError) {
  // Only the first 10 bytes of a pack are not enough to open it.
  WriteFile(dir / "cut.wga", ReadFile(pack).substr(0, 10));
  EXPECT_FALSE(browser.Open(dir / "cut.wga"));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  // The one error box names the file that could not be read.
  EXPECT_NE(dialogs.errors[0].find(dir / "cut.wga"), std::string::npos) << dialogs.errors[0];
}

// After a Grow run (or any program) changed the pack, the browser shows what it holds now: the
// grown entry's size, the entries after it at their new offsets, the new text. The folders that
// were open, the selection and the current entry stay where their entries still are.
TEST_F(PackBrowserTest, AChangedPackIsReadAgainKeepingTheTree) {
  const struct {
    const char* how;
    std::function<void(const std::string&)> change;
    bool asked;  // the main window asks after its run; else the file watcher notices
  } cases[] = {
      {"written in place", [](const std::string& path) { WriteFile(path, GrownPack()); }, false},
      {"replaced by a renamed file",
       [](const std::string& path) {
         WriteFile(path + ".new", GrownPack());
         std::filesystem::rename(path + ".new", path);
       },
       false},
      {"read again when asked", [](const std::string& path) { WriteFile(path, GrownPack()); },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Each case starts from the first pack and a new Open, so no case depends on what an earlier
    // one changed.
    WriteFile(pack, FirstPack());
    ASSERT_TRUE(browser.Open(pack));
    const std::vector<PackRecord> before = browser.Model()->Records();
    // sys: is folded and Fonts left open, so the check after the change tells both states apart.
    browser.Tree->collapse(Find("sys:"));
    // bin.dat is gone from the grown pack, so the selection must lose it and keep the other two.
    Select({"Fonts/menu.txt", "readme", "bin.dat"});
    // NoUpdate makes menu.txt current without changing the selection.
    browser.Tree->selectionModel()->setCurrentIndex(Find("Fonts/menu.txt"),
                                                    QItemSelectionModel::NoUpdate);
    // The code page chosen here must still apply after the pack is read again.
    browser.CodePage->setCurrentText("windows-1252");
    ASSERT_EQ(browser.PreviewText->toPlainText(), QString::fromUtf8("Men\xc3\xbc"));

    c.change(pack);
    if (c.asked) {
      EXPECT_TRUE(browser.Reload());
    } else {
      // In the watcher cases nothing calls Reload; the record count changing from 6 to 5 shows the
      // browser read the pack again by itself.
      EXPECT_TRUE(WaitFor([&] { return browser.Model()->Records().size() == 5; }))
          << "the browser never read the pack again";
    }
    const std::vector<PackRecord>& after = browser.Model()->Records();
    ASSERT_EQ(after.size(), 5u);
    const QModelIndex menu = Find("Fonts/menu.txt");
    ASSERT_TRUE(menu.isValid());
    EXPECT_EQ(Cell(menu, TPackTreeModel::kSizeColumn), QString::number(kGrownMenu.size()));
    const QModelIndex boot = Find("sys:boot.ini");
    EXPECT_EQ(Cell(boot, TPackTreeModel::kOffsetColumn), QString::number(after[2].data_offset));
    // boot.ini's data follows the grown menu text, so its offset moved.
    EXPECT_NE(after[2].data_offset, before[2].data_offset);
    EXPECT_FALSE(Find("bin.dat").isValid());

    EXPECT_TRUE(Expanded("Fonts\\"));
    EXPECT_FALSE(Expanded("sys:")) << "a folded folder stays folded";
    EXPECT_EQ(SelectedPaths(), (std::set<std::string>{"Fonts/menu.txt", "readme"}));
    EXPECT_EQ(CurrentPath(), "Fonts/menu.txt");
    // The preview was read again from the new data, not kept from before the change.
    EXPECT_EQ(browser.PreviewText->toPlainText(),
              QString::fromLatin1(kGrownMenu.data(), static_cast<qsizetype>(kGrownMenu.size())))
        << "the preview shows the entry's new text in the code page chosen";
    EXPECT_EQ(browser.CurrentMessage->text(), "5 entry records");

    // What "Extract selected…" writes is what the tree shows.
    const std::string target = dir / ("out-" + std::to_string(&c - cases));
    dialogs.directory = target;
    ExtractAndWait(browser);
    // Record 1 keeps its number and file name, and the file holds the grown bytes, so extraction
    // reads at the new offsets.
    EXPECT_EQ(ReadFile(target + "/data/TXT/0001_menu.txt"), kGrownMenu);
  }
  EXPECT_TRUE(dialogs.errors.empty());
}

// A pack that cannot be read any more empties the browser and says why, without a box; once
// it is whole again the tree comes back as it was.
TEST_F(PackBrowserTest, APackThatCannotBeReadAgainIsSaidInTheBrowser) {
  ASSERT_TRUE(browser.Open(pack));
  browser.Tree->collapse(Find("Fonts\\"));
  Select({"readme"});
  // The pack is cut to 10 bytes after it was opened, so a later read of it fails.
  WriteFile(pack, FirstPack().substr(0, 10));
  EXPECT_FALSE(browser.Reload());
  // A failed read empties the tree and disables extraction, so no records from the old read stay
  // on show.
  EXPECT_EQ(browser.Filtered()->rowCount(), 0);
  EXPECT_FALSE(browser.ExtractSelected->isEnabled());
  EXPECT_TRUE(browser.CurrentMessage->text().startsWith("The pack cannot be read again: "))
      << browser.CurrentMessage->text().toStdString();
  EXPECT_TRUE(browser.CurrentMessage->text().contains(QString::fromStdString(pack)));
  // The preview shows the same reason as the status line.
  EXPECT_EQ(browser.PreviewMessage->text(), browser.CurrentMessage->text());
  EXPECT_TRUE(dialogs.errors.empty()) << "a pack half written by another program is no error box";

  WriteFile(pack, FirstPack());
  // Once the pack is whole again, Reload restores the folded Fonts, the open sys: and the selected
  // readme that were in place before the failed read.
  EXPECT_TRUE(browser.Reload());
  EXPECT_EQ(browser.CurrentMessage->text(), "6 entry records");
  EXPECT_FALSE(Expanded("Fonts\\"));
  EXPECT_TRUE(Expanded("sys:"));
  EXPECT_EQ(SelectedPaths(), std::set<std::string>{"readme"});
}

// A 16-bit picture shows as 5-5-5 with an attribute bit; the "5-6-5" button shows it as some
// games store it. The button is there for 16-bit pictures only.
TEST_F(PackBrowserTest, SixteenBitPicturesShowInTheLayoutChosen) {
  // 0x7C1F: 5-5-5 magenta; 5-6-5 red 15, green 32, blue 31.
  WriteFile(pack, BuildPack({{{{"rgb16.tga", TgaHeaderBytes({1, 1, 16, 33}) + "\x1F\x7C"},
                               {"rgb24.tga", Tga(1, 1)}}}}));
  // The browser is shown because the Rgb565 button's visibility is checked below.
  ASSERT_TRUE(browser.Open(pack));
  ShowBrowser();
  MakeCurrent("rgb16.tga");
  ASSERT_EQ(browser.PreviewPages->currentWidget(), browser.ImageArea);
  EXPECT_TRUE(browser.Rgb565->isVisible());
  const auto shown = [&] {
    // Only the colour bits are compared; the alpha byte is masked off.
    return browser.PreviewImage->pixmap().toImage().pixel(0, 0) & 0xFFFFFFu;
  };
  EXPECT_EQ(shown(), qRgb(255, 0, 255) & 0xFFFFFFu);
  browser.Rgb565->setChecked(true);
  // The values agree with scaling each 5-6-5 field to 0..255 and rounding: 15 of 31 gives about
  // 123, 32 of 63 about 129.5 so 130, 31 of 31 gives 255.
  EXPECT_EQ(shown(), qRgb(123, 130, 255) & 0xFFFFFFu);
  EXPECT_TRUE(browser.PreviewInfo->text().contains("1 x 1, 16 bits"));
  MakeCurrent("rgb24.tga");
  // A 24-bit picture hides the layout button.
  EXPECT_FALSE(browser.Rgb565->isVisible());
}

TEST_F(PackBrowserTest, PicturesFitTheViewOrShowAtOneToOne) {
  WriteFile(
      pack,
      BuildPack(
          {{{{"dot.tga", Tga(2, 1)}, {"mid.tga", Tga(100, 50)}, {"wide.tga", Tga(2000, 4)}}}}));
  ASSERT_TRUE(browser.Open(pack));
  // Fitting needs the viewport's real size, which the shown window gives.
  ShowBrowser();
  const struct {
    const char* name;
    QSize size;
    bool fitted_first;
  } cases[] = {
      {"dot.tga", {2, 1}, true},      // so small that 1:1 hides it: enlarged
      {"mid.tga", {100, 50}, false},  // fits the view: as it is
      {"wide.tga", {2000, 4}, true},  // larger than the view: made smaller
  };
  // A fitted picture is as large as fits: by whole pixels when enlarged, keeping its shape.
  const auto expect_fitted = [](const QSize& picture, const QSize& shown, const QSize& view) {
    // Both kinds of fitting stay inside the view on both sides.
    EXPECT_LE(shown.width(), view.width());
    EXPECT_LE(shown.height(), view.height());
    if (picture.width() <= view.width() && picture.height() <= view.height()) {
      // A picture that fits is enlarged by a whole factor n, the largest for which n + 1 would not
      // fit: a 2 by 1 picture in an 851 by 500 view gets n = 425, since 852 pixels would be too
      // wide.
      const int whole = shown.width() / picture.width();
      EXPECT_EQ(shown, picture * whole);
      EXPECT_GE(whole, 1);
      const QSize larger = picture * (whole + 1);
      EXPECT_TRUE(larger.width() > view.width() || larger.height() > view.height()) << whole;
    } else {
      // A picture larger than the view is made smaller until one side fills the view, keeping its
      // shape within the tolerance.
      EXPECT_TRUE(shown.width() == view.width() || shown.height() == view.height());
      EXPECT_NEAR(static_cast<double>(shown.width()) / picture.width(),
                  static_cast<double>(shown.height()) / picture.height(), 0.5);
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCurrent(c.name);
    ASSERT_EQ(browser.PreviewPages->currentWidget(), browser.ImageArea);
    EXPECT_TRUE(browser.ActualSize->isVisible());
    const QSize view = browser.ImageArea->maximumViewportSize();
    // These bounds make the three pictures fall into the cases meant: 100 by 50 fits, 2000 wide
    // does not.
    ASSERT_TRUE(view.width() > 100 && view.width() < 2000 && view.height() > 50) << "the view";
    // ImageFitted reports the mode the browser chose on its own when the picture became current.
    EXPECT_EQ(browser.ImageFitted(), c.fitted_first);
    for (const bool fitted : {c.fitted_first, !c.fitted_first}) {
      // Each picture is checked in both modes, starting with the one first chosen; ActualSize
      // checked means 1:1.
      browser.ActualSize->setChecked(!fitted);
      const QSize shown = browser.PreviewImage->pixmap().size();
      if (fitted)
        expect_fitted(c.size, shown, view);
      else
        EXPECT_EQ(shown, c.size) << "1:1";
    }
  }

  // Enlarged pixels stay sharp squares of the picture's own colours.
  MakeCurrent("dot.tga");
  ASSERT_TRUE(browser.ImageFitted());
  // Record 0 of this pack is dot.tga; its 2 by 1 picture is decoded again here for its own pixel
  // colours.
  const QImage picture = app::PreviewEntry(pack, browser.Model()->Records()[0]).image;
  const QImage shown = browser.PreviewImage->pixmap().toImage();
  // The picture is 2 pixels wide, so half the shown width is the enlargement factor.
  const int whole = shown.width() / 2;
  ASSERT_GE(whole, 2);
  // The points sampled are two corners of the first enlarged square and both ends of the second:
  // each must have exactly the colour of its source pixel.
  for (const auto& [x, y, source_x] : {std::tuple{0, 0, 0}, std::tuple{whole - 1, whole - 1, 0},
                                       std::tuple{whole, 0, 1}, std::tuple{2 * whole - 1, 0, 1}})
    EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFFu, picture.pixel(source_x, 0) & 0xFFFFFFu)
        << x << "," << y;
  // The pattern's two pixels differ, so the samples above would catch squares that are swapped or
  // mixed.
  EXPECT_NE(picture.pixel(0, 0) & 0xFFFFFFu, picture.pixel(1, 0) & 0xFFFFFFu)
      << "the two pixels differ";

  // A fitted picture follows the view's size.
  browser.resize(700, 450);
  // Processing events lets the resize reach the view, which then fits the picture again.
  QApplication::processEvents();
  const QSize smaller_view = browser.ImageArea->maximumViewportSize();
  EXPECT_LT(browser.PreviewImage->pixmap().width(), shown.width());
  expect_fitted({2, 1}, browser.PreviewImage->pixmap().size(), smaller_view);
}

// The preview shows an entry only while the filter shows it.
TEST_F(PackBrowserTest, PreviewFollowsTheFilter) {
  ASSERT_TRUE(browser.Open(pack));
  const struct {
    const char* current;
    const char* filter;
    bool stays;
  } cases[] = {
      {"Fonts/menu.txt", "*.tga", false}, {"Fonts/menu.txt", "menu", true},
      {"Fonts\\big.tga", "BIG", true},    {"readme", "fonts", false},
      {"Fonts\\", "boot", false},         {"Fonts\\", "menu", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " under " + c.filter);
    // The filter is cleared first so MakeCurrent can find the row to start from.
    browser.Filter->clear();
    MakeCurrent(c.current);
    const QString info = browser.PreviewInfo->text();
    // A folder made current shows info text as well, so an unchanged text can be compared.
    ASSERT_FALSE(info.isEmpty());
    browser.Filter->setText(c.filter);
    if (c.stays) {
      EXPECT_EQ(CurrentPath(), c.current);
      EXPECT_EQ(browser.PreviewInfo->text(), info);
      continue;
    }
    // When the filter hides the current row, no row is current and the preview goes back to its
    // prompt.
    EXPECT_FALSE(browser.Tree->currentIndex().isValid());
    EXPECT_EQ(browser.PreviewPages->currentWidget(), browser.PreviewMessage);
    EXPECT_EQ(browser.PreviewMessage->text(), "Choose an entry to see what it holds.");
    EXPECT_EQ(browser.PreviewInfo->text(), "");
  }
}

// Clearing the filter opens the folders that were open before it, and the one of the entry
// found with it.
TEST_F(PackBrowserTest, ClearingTheFilterKeepsTheFoldersOpen) {
  const struct {
    const char* what;
    std::vector<std::string> folded;  // before the filter
    const char* filter;
    const char* found;  // made current under the filter, if any
    bool fonts_open, sys_open;
  } cases[] = {
      {"all open", {}, "menu", nullptr, true, true},
      {"one folded, filter shows the other", {"Fonts\\"}, "boot", nullptr, false, true},
      {"one folded, filter shows it", {"sys:"}, "boot", nullptr, true, false},
      {"folded, an entry found in it", {"Fonts\\", "sys:"}, "menu", "Fonts/menu.txt", true, false},
      {"all folded", {"Fonts\\", "sys:"}, "*.ini", nullptr, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case opens the pack again, which starts with every folder open: the "all open" case
    // folds nothing and expects both open.
    ASSERT_TRUE(browser.Open(pack));
    for (const std::string& folder : c.folded) browser.Tree->collapse(Find(folder));
    browser.Filter->setText(c.filter);
    // An entry made current under the filter opens its folder once the filter is cleared, even
    // when that folder was folded before.
    if (c.found) MakeCurrent(c.found);
    browser.Filter->clear();
    EXPECT_EQ(Expanded("Fonts\\"), c.fonts_open);
    EXPECT_EQ(Expanded("sys:"), c.sys_open);
    if (c.found) {
      EXPECT_EQ(CurrentPath(), c.found);
    }
  }
}

TEST_F(PackBrowserTest, CloseEscAndCtrlWCloseTheBrowser) {
  ASSERT_TRUE(browser.Open(pack));
  const struct {
    const char* how;
    std::function<void()> close;
  } cases[] = {
      {"Close button", [&] { browser.Close->click(); }},
      {"Esc in the tree", [&] { QTest::keyClick(browser.Tree, Qt::Key_Escape); }},
      {"Esc in the filter box", [&] { QTest::keyClick(browser.Filter, Qt::Key_Escape); }},
      {"Ctrl+W", [&] { QTest::keySequence(browser.Tree, QKeySequence("Ctrl+W")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Each case closes the browser, so it is shown again before the next one.
    ShowBrowser();
    browser.Tree->setFocus();
    c.close();
    EXPECT_FALSE(browser.isVisible());
  }
  // While an extraction runs, Esc asks it to stop and the browser stays. The Esc is queued
  // before the run starts, so it comes while the run goes on, ahead of the run's end.
  ShowBrowser();
  Select({"Fonts\\"});
  dialogs.directory = dir / "out";
  bool stop_offered = false, stop_asked = false, visible_after_esc = false;
  // on_choose runs when the extraction asks for its target, before the run starts.
  dialogs.on_choose = [&] {
    QTimer::singleShot(0, &browser, [&] {
      stop_offered = browser.Stop->isEnabled();
      QTest::keyClick(browser.Tree, Qt::Key_Escape);
      // Stop is disabled once the stop has been asked for, which is how the test sees that Esc
      // reached the running extraction.
      stop_asked = !browser.Stop->isEnabled();
      visible_after_esc = browser.isVisible();
    });
  };
  ExtractAndWait(browser);
  EXPECT_TRUE(stop_offered);
  EXPECT_TRUE(stop_asked);
  EXPECT_TRUE(visible_after_esc);
  EXPECT_TRUE(browser.isVisible());
}

// The line of the pack's records stays under the tree whatever an extraction ended with.
TEST_F(PackBrowserTest, TheRecordsLineStaysAfterAnExtraction) {
  ASSERT_TRUE(browser.Open(pack));
  EXPECT_EQ(browser.CurrentMessage->text(), "6 entry records");
  const struct {
    const char* what;
    std::vector<std::string> selected;
    std::optional<std::string> target;
  } cases[] = {
      {"extracted", {"Fonts\\"}, dir / "out"},
      {"target cancelled", {"readme"}, std::nullopt},
      {"nothing to extract", {"empty.dat"}, dir / "out2"},
      {"target that cannot be made", {"readme"}, dir / "game/data.wga/out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Select(c.selected);
    // std::nullopt makes the chooser answer as cancelled.
    dialogs.directory = c.target;
    ExtractAndWait(browser);
    EXPECT_EQ(browser.CurrentMessage->text(), "6 entry records");
  }
  // Only the target that cannot be made shows an error box; the other outcomes end without one.
  EXPECT_EQ(dialogs.errors.size(), 1u) << "the target below a file";
}

// The browser's boxes open over the browser, not over the main window behind it.
TEST_F(PackBrowserTest, BoxesOpenOverTheBrowser) {
  QWidget main_window;
  // Boxes go over whatever the dialogs hold as owner: the main window unless the browser sets
  // itself for its own boxes.
  dialogs.SetOwner(&main_window);
  // Opening a file that is not there fails with one error box, shown over the main window.
  EXPECT_FALSE(browser.Open(dir / "none.wga"));
  ASSERT_EQ(dialogs.owners.size(), 1u);
  EXPECT_EQ(dialogs.owners[0], &main_window) << "a browser not yet shown opens nothing over it";

  ASSERT_TRUE(browser.Open(pack));
  bool may_run = true;
  // MayRun is asked before an extraction starts; false gives the box about another run.
  browser.MayRun = [&] { return may_run; };
  const struct {
    const char* what;
    std::vector<std::string> selected;
    bool another_run;
  } cases[] = {
      {"completion box", {"readme"}, false},
      {"nothing to extract", {"empty.dat"}, false},
      {"another run goes on", {"readme"}, true},
      {"target that cannot be made", {"readme"}, false},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.owners.clear();
    Select(c.selected);
    may_run = !c.another_run;
    // The target case uses a path below the pack file, which cannot be made; the others get fresh
    // folders.
    dialogs.directory = std::string(c.what).starts_with("target")
                            ? dir / "game/data.wga/x"
                            : dir / ("out" + std::to_string(++run));
    ExtractAndWait(browser);
    ASSERT_EQ(dialogs.owners.size(), 1u);
    // Each outcome shows exactly one box, and it goes over the browser.
    EXPECT_EQ(dialogs.owners[0], &browser);
    // After the box, the owner goes back to the main window.
    EXPECT_EQ(dialogs.Owner(), &main_window) << "the main window's boxes open over it again";
  }
}

}  // namespace
}  // namespace quorrin::test

namespace quorrin::test {
namespace {

class BrowsePackTest : public ::testing::Test {
 protected:
  BrowsePackTest() {
    // Each pack holds one entry named after it, for example a.wga.txt, holding "x".
    for (const char* name : {"a.wga", "b.wga"})
      WriteFile(dir / name, BuildPack({{{{std::string(name) + ".txt", "x"}}}}));
    // The fake open dialog returns both packs with filter index 1, and BAddLogClick puts them in
    // the job list as rows 0 and 1.
    dialogs.WillSelect({dir / "a.wga", dir / "b.wga"}, 1);
    form.BAddLogClick();
  }

  std::vector<std::string> OpenBrowsers() {
    std::vector<std::string> packs;
    // Browsers are children of the form, so findChildren finds every one still there; each found
    // must be visible.
    for (auto* browser : form.findChildren<app::TPackBrowser*>()) {
      EXPECT_TRUE(browser->isVisible());
      packs.push_back(browser->PackPath());
    }
    return packs;
  }

  TempDir dir;
  FakeFormDialogs dialogs;
  app::TMainForm form{&dialogs};
};

TEST_F(BrowsePackTest, DoubleClickOnAPackOpensItsBrowser) {
  const QModelIndex second = form.JobListModel().index(1);
  // The signal is emitted directly, as a double click on row 1 would: b.wga.
  emit form.LogList->doubleClicked(second);
  EXPECT_EQ(OpenBrowsers(), std::vector<std::string>{dir / "b.wga"});
}

TEST_F(BrowsePackTest, ButtonOpensTheCurrentPackOrAsksForOne) {
  // With row 0 current, the button opens a.wga without asking.
  form.LogList->setCurrentIndex(form.JobListModel().index(0));
  form.BBrowse->click();
  EXPECT_EQ(OpenBrowsers(), std::vector<std::string>{dir / "a.wga"});
  EXPECT_EQ(dialogs.select_filters.size(), 1u) << "only the adding asked for files";

  // Browsers are deleted so OpenBrowsers sees only the ones opened next.
  for (auto* browser : form.findChildren<app::TPackBrowser*>()) delete browser;
  form.BClearAllClick();
  WriteFile(dir / "c.wga", BuildPack({{{{"c.ini", "y"}}}}));
  dialogs.WillSelect({dir / "c.wga"}, 1);
  form.BBrowse->click();
  // With an empty list the button asks for a pack: the second file question after the one the
  // fixture's constructor asked.
  ASSERT_EQ(dialogs.select_indexes.size(), 2u);
  EXPECT_EQ(dialogs.select_indexes[1], 1) << "the open dialog starts at data packs";
  EXPECT_EQ(dialogs.select_titles[1], "Browse pack");
  EXPECT_EQ(OpenBrowsers(), std::vector<std::string>{dir / "c.wga"});

  // The only pack of the list opens without a question, current or not.
  for (auto* browser : form.findChildren<app::TPackBrowser*>()) delete browser;
  form.BClearAllClick();
  dialogs.WillSelect({dir / "c.wga"}, 1);
  form.BAddLogClick();
  // No row is current, yet the list's only pack still opens.
  form.LogList->setCurrentIndex(QModelIndex());
  form.BBrowse->click();
  EXPECT_EQ(dialogs.select_indexes.size(), 3u) << "only the adding asked for a file";
  EXPECT_EQ(OpenBrowsers(), std::vector<std::string>{dir / "c.wga"});
}

TEST_F(BrowsePackTest, DoubleClickOnALogOpensNothing) {
  WriteFile(dir / "result.log", "#Format: WGA\r\n");
  form.BClearAllClick();
  // result.log is added with filter index kFileTypeCount; its row is not a pack, so a double click
  // opens no browser.
  dialogs.WillSelect({dir / "result.log"}, static_cast<int>(kFileTypeCount));
  form.BAddLogClick();
  ASSERT_EQ(form.Session().Inputs.JobList.size(), 1u);
  emit form.LogList->doubleClicked(form.JobListModel().index(0));
  EXPECT_TRUE(OpenBrowsers().empty());
}

}  // namespace
}  // namespace quorrin::test

namespace quorrin::test {
namespace {

// After a run of the main window (a Grow run may have moved entries) every browser shows its
// pack as it is now.
TEST_F(BrowsePackTest, ARunOfTheMainWindowReadsOpenBrowsersAgain) {
  // OpenBrowser returns the browser it made, or null when it made none.
  app::TPackBrowser* browser = form.OpenBrowser(dir / "a.wga");
  ASSERT_NE(browser, nullptr);
  ASSERT_EQ(browser->Model()->Records().size(), 1u);
  // The pack now holds 2 records, so the count tells whether the browser read it again.
  WriteFile(dir / "a.wga", BuildPack({{{{"a.wga.txt", "grown"}, {"new.txt", "y"}}}}));
  dialogs.directory = dir / "out";
  // The main window's run goes to dir/out; the browser has read its pack again by the time the run
  // has ended.
  ProcessAndWait(form);
  ASSERT_TRUE(std::filesystem::exists(dir / "out/result.log"));
  EXPECT_EQ(browser->Model()->Records().size(), 2u) << "read again as soon as the run ended";
}

// A browser opens over the window that opened it, a further one a step down and to the right.
TEST_F(BrowsePackTest, BrowsersOpenOverTheWindowOneStepApart) {
  form.move(100, 80);
  form.show();
  app::TPackBrowser* first = form.OpenBrowser(dir / "a.wga");
  app::TPackBrowser* second = form.OpenBrowser(dir / "b.wga");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The first browser's centre lies inside the form's frame.
  EXPECT_TRUE(form.frameGeometry().contains(first->geometry().center()));
  // The second browser is placed exactly 24 pixels below the first.
  EXPECT_EQ(second->y() - first->y(), 24);
  EXPECT_GE(second->x(), first->x()) << "to the right as far as the screen allows";
  const QRect room = form.screen()->availableGeometry();
  for (const app::TPackBrowser* browser : {first, second}) {
    EXPECT_TRUE(room.contains(browser->pos())) << "on the screen";
    EXPECT_LE(browser->width(), room.width()) << "no wider than the screen";
  }
  first->close();
  second->close();
}

// Exit, from the window or from a browser, asks first when a browser is open, since quitting
// takes the browser away too; no answer closes nothing.
TEST_F(BrowsePackTest, ExitWithABrowserOpenAsksFirst) {
  struct Case {
    const char* name;
    bool browser_open;
    bool from_browser;  // Ctrl+Q pressed in the browser, not in the window
    bool answer;
    bool closed;
  };
  const Case cases[] = {
      {"no browser", false, false, false, true},
      {"browser, quit", true, false, true, true},
      {"browser, cancel", true, false, false, false},
      {"from the browser, quit", true, true, true, true},
      {"from the browser, cancel", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.questions.clear();
    dialogs.confirm = c.answer;
    form.show();
    app::TPackBrowser* browser = c.browser_open ? form.OpenBrowser(dir / "a.wga") : nullptr;
    if (c.from_browser) {
      QShortcut* quit = nullptr;
      // The browser's Ctrl+Q shortcut is looked up among its children and fired by emitting
      // activated, as a key press would.
      for (QShortcut* shortcut : browser->findChildren<QShortcut*>())
        if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_Q)) quit = shortcut;
      ASSERT_NE(quit, nullptr);
      emit quit->activated();
    } else {
      form.BExit->click();
    }
    if (c.browser_open) {
      ASSERT_EQ(dialogs.questions.size(), 1u);
      // The question names the open pack's file.
      EXPECT_EQ(dialogs.questions[0],
                "Exit|Quit Quorrin Tool? The pack browser of a.wga closes with it.");
      EXPECT_EQ(browser->isVisible(), !c.closed);
    } else {
      EXPECT_TRUE(dialogs.questions.empty());
    }
    EXPECT_EQ(form.isVisible(), !c.closed);
    // Any browser left open is closed and pending deferred deletions are delivered, so the next
    // case starts without it.
    if (browser && browser->isVisible()) browser->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// One run at a time: the browser's extraction holds the main window's run buttons, and the
// browser does not start while the main window runs.
TEST_F(BrowsePackTest, ExtractionInTheBrowserLocksTheMainWindow) {
  app::TPackBrowser* browser = form.OpenBrowser(dir / "a.wga");
  ASSERT_NE(browser, nullptr);
  // Every entry of a.wga is selected, so the extraction has data to write.
  browser->Tree->selectAll();
  bool locked_during_run = false;
  dialogs.on_choose = [&] {
    // Checked while the chooser is asked for the browser's target: the main window reports a run
    // and has its Process and Add buttons disabled.
    locked_during_run = form.Running() && !form.BProcess->isEnabled() && !form.BAddLog->isEnabled();
  };
  dialogs.directory = dir / "out";
  ExtractAndWait(*browser);
  EXPECT_TRUE(locked_during_run);
  EXPECT_FALSE(form.Running());
  EXPECT_TRUE(form.BProcess->isEnabled()) << "the buttons come back as they were";
  EXPECT_TRUE(std::filesystem::exists(dir / "out/result.log"));

  // The main window's run asks for its target while the browser tries to start one.
  std::filesystem::remove_all(dir / "out");
  // While the main window's run asks for its target, the browser's extraction is clicked.
  dialogs.on_choose = [&] { browser->ExtractSelected->click(); };
  // The main window's run is cancelled at its target question, so it writes nothing.
  dialogs.directory.reset();
  ProcessAndWait(form);
  EXPECT_NE(std::find(dialogs.boxes.begin(), dialogs.boxes.end(),
                      "Extract selected|Another run is going on; extract when it has ended."),
            dialogs.boxes.end());
  // Two targets were asked: the browser's first run and the main window's run; the browser's
  // second try asked for none.
  EXPECT_EQ(dialogs.chooser_starts.size(), 2u) << "the browser asked for no target";
}

}  // namespace
}  // namespace quorrin::test
