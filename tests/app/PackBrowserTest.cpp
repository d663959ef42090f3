// The pack browser under the offscreen platform: the tree of a pack's records, the filter,
// extraction of the selected entries and the preview of the current one.
#include "PackBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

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

const std::string kTga = TgaHeaderBytes({2, 3, 24, 8}) + PatternBytes(2 * 3 * 3);

class PackBrowserTest : public ::testing::Test {
 protected:
  PackBrowserTest() {
    pack = dir / "game/data.wga";
    // Records 0..5; "empty.dat" has no data.
    WriteFile(pack, BuildPack({{{{"Fonts\\big.tga", kTga},
                                 {"Fonts/menu.txt", "Men\xfc"},
                                 {"sys:boot.ini", "[boot]\r\n"}}},
                               {{{"empty.dat", ""},
                                 {"readme", "hello\n"},
                                 {"bin.dat", std::string("\0\1\2\3", 4)}}}}));
  }

  // The row of the tree (as the filter shows it) whose entry or folder has this stored path.
  QModelIndex Find(const std::string& path, const QModelIndex& parent = QModelIndex()) {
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
      if (row.data(TPackTreeModel::kRecordRole).toInt() >= 0)
        names.push_back(row.data(TPackTreeModel::kStoredNameRole).toByteArray().toStdString());
      for (const std::string& name : ShownEntries(row)) names.push_back(name);
    }
    return names;
  }

  QString Cell(const QModelIndex& row, int column) {
    return row.siblingAtColumn(column).data(Qt::DisplayRole).toString();
  }

  void Select(const std::vector<std::string>& paths) {
    browser.Tree->selectionModel()->clearSelection();
    for (const std::string& path : paths) {
      const QModelIndex row = Find(path);
      ASSERT_TRUE(row.isValid()) << path;
      browser.Tree->selectionModel()->select(
          row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }

  void MakeCurrent(const std::string& path) {
    const QModelIndex row = Find(path);
    ASSERT_TRUE(row.isValid()) << path;
    browser.Tree->setCurrentIndex(row);
  }

  TempDir dir;
  std::string pack;
  FakeFormDialogs dialogs;
  app::TPackBrowser browser{dialogs};
};

TEST_F(PackBrowserTest, TreeHoldsFoldersOfTheNamesWithSizesOffsetsAndKinds) {
  ASSERT_TRUE(browser.Open(pack));
  auto* model = browser.Filtered();
  ASSERT_EQ(model->rowCount(), 5);
  std::vector<QString> top;
  for (int r = 0; r < model->rowCount(); ++r) top.push_back(Cell(model->index(r, 0), 0));
  EXPECT_EQ(top, (std::vector<QString>{"Fonts", "sys", "empty.dat", "readme", "bin.dat"}));

  const QModelIndex fonts = Find("Fonts\\");
  ASSERT_TRUE(fonts.isValid()) << "the first separator names the folder";
  EXPECT_EQ(model->rowCount(fonts), 2) << "\\ and / both separate";
  EXPECT_EQ(Cell(fonts, TPackTreeModel::kKindColumn), "Folder");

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
    browser.Filter->setText(c.text);
    EXPECT_EQ(ShownEntries(), c.shown);
  }
  browser.Filter->setText("menu");
  EXPECT_TRUE(Find("Fonts\\").isValid()) << "a folder shows while an entry below it does";
  EXPECT_FALSE(Find("sys:").isValid());
}

// The files and result.log a run over the chosen records writes, as "run --only" would.
StringList ExpectedLog(const std::string& pack, const std::string& target,
                       const std::set<std::int64_t>& chosen) {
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
    const std::string target = dir / ("out" + std::to_string(++run));
    dialogs.directory = target;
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
    EXPECT_NE(dialogs.completion_boxes[0].find(std::to_string(c.chosen.size()) + " of "),
              std::string::npos)
        << dialogs.completion_boxes[0];
  }
  EXPECT_EQ(ReadFile(dir / "out1/data/TGA/0000_big.tga"), kTga);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(PackBrowserTest, CancelledTargetOrNoDataWritesNothing) {
  ASSERT_TRUE(browser.Open(pack));
  Select({"readme"});
  dialogs.directory.reset();
  ExtractAndWait(browser);
  EXPECT_TRUE(dialogs.completion_boxes.empty());
  EXPECT_EQ(dialogs.chooser_starts.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir / "game/data/TXT"));

  Select({"empty.dat"});
  ExtractAndWait(browser);
  EXPECT_EQ(dialogs.chooser_starts.size(), 1u) << "nothing to extract: no target asked";
  EXPECT_EQ(dialogs.boxes.back(),
            "Extract selected|None of the selected entries holds data to extract.");
}

TEST_F(PackBrowserTest, PreviewShowsPicturesTextsAndBytes) {
  ASSERT_TRUE(browser.Open(pack));
  MakeCurrent("Fonts\\big.tga");
  EXPECT_EQ(browser.PreviewPages->currentWidget(), browser.ImageArea);
  EXPECT_TRUE(browser.PreviewInfo->text().contains("2 x 3, 24 bits"))
      << browser.PreviewInfo->text().toStdString();
  EXPECT_EQ(browser.PreviewImage->pixmap().size(), QSize(2, 3));

  MakeCurrent("Fonts/menu.txt");
  EXPECT_EQ(browser.PreviewPages->currentWidget(), browser.PreviewText);
  browser.CodePage->setCurrentText("windows-1252");
  EXPECT_EQ(browser.PreviewText->toPlainText(), QString::fromUtf8("Men\xc3\xbc"));
  browser.CodePage->setCurrentText("UTF-8");
  EXPECT_EQ(browser.PreviewText->toPlainText(), QString::fromUtf8("Men\xef\xbf\xbd"))
      << "a byte that is not UTF-8 shows as a replacement character";

  MakeCurrent("readme");
  EXPECT_EQ(browser.PreviewPages->currentWidget(), browser.PreviewText)
      << "bytes that look like text are text";
  EXPECT_EQ(browser.PreviewText->toPlainText(), "hello\n");

  MakeCurrent("bin.dat");
  EXPECT_EQ(browser.PreviewPages->currentWidget(), browser.PreviewHex);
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
    const app::EntryPreview preview = app::PreviewEntry(pack, records[c.record], c.cap);
    EXPECT_EQ(preview.kind, c.kind);
    if (c.kind == app::EntryPreview::Kind::Message) {
      EXPECT_NE(preview.message.find("too large to preview"), std::string::npos) << preview.message;
    }
  }
}

TEST_F(PackBrowserTest, DamagedPackIsRefusedWithItsError) {
  WriteFile(dir / "cut.wga", ReadFile(pack).substr(0, 10));
  EXPECT_FALSE(browser.Open(dir / "cut.wga"));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find(dir / "cut.wga"), std::string::npos) << dialogs.errors[0];
}

}  // namespace
}  // namespace quorrin::test

namespace quorrin::test {
namespace {

class BrowsePackTest : public ::testing::Test {
 protected:
  BrowsePackTest() {
    for (const char* name : {"a.wga", "b.wga"})
      WriteFile(dir / name, BuildPack({{{{std::string(name) + ".txt", "x"}}}}));
    dialogs.WillSelect({dir / "a.wga", dir / "b.wga"}, 1);
    form.BAddLogClick();
  }

  std::vector<std::string> OpenBrowsers() {
    std::vector<std::string> packs;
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
  emit form.LogList->doubleClicked(second);
  EXPECT_EQ(OpenBrowsers(), std::vector<std::string>{dir / "b.wga"});
}

TEST_F(BrowsePackTest, ButtonOpensTheCurrentPackOrAsksForOne) {
  form.LogList->setCurrentIndex(form.JobListModel().index(0));
  form.BBrowse->click();
  EXPECT_EQ(OpenBrowsers(), std::vector<std::string>{dir / "a.wga"});
  EXPECT_EQ(dialogs.select_filters.size(), 1u) << "only the adding asked for files";

  for (auto* browser : form.findChildren<app::TPackBrowser*>()) delete browser;
  form.BClearAllClick();
  WriteFile(dir / "c.wga", BuildPack({{{{"c.ini", "y"}}}}));
  dialogs.WillSelect({dir / "c.wga"}, 1);
  form.BBrowse->click();
  ASSERT_EQ(dialogs.select_indexes.size(), 2u);
  EXPECT_EQ(dialogs.select_indexes[1], 1) << "the open dialog starts at data packs";
  EXPECT_EQ(OpenBrowsers(), std::vector<std::string>{dir / "c.wga"});
}

TEST_F(BrowsePackTest, DoubleClickOnALogOpensNothing) {
  WriteFile(dir / "result.log", "#Format: WGA\r\n");
  form.BClearAllClick();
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

// One run at a time: the browser's extraction holds the main window's run buttons, and the
// browser does not start while the main window runs.
TEST_F(BrowsePackTest, ExtractionInTheBrowserLocksTheMainWindow) {
  app::TPackBrowser* browser = form.OpenBrowser(dir / "a.wga");
  ASSERT_NE(browser, nullptr);
  browser->Tree->selectAll();
  bool locked_during_run = false;
  dialogs.on_choose = [&] {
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
  dialogs.on_choose = [&] { browser->ExtractSelected->click(); };
  dialogs.directory.reset();
  ProcessAndWait(form);
  EXPECT_NE(std::find(dialogs.boxes.begin(), dialogs.boxes.end(),
                      "Extract selected|Another run is going on; extract when it has ended."),
            dialogs.boxes.end());
  EXPECT_EQ(dialogs.chooser_starts.size(), 2u) << "the browser asked for no target";
}

}  // namespace
}  // namespace quorrin::test
