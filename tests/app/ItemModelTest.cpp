// Every item model of the window under Qt's own checker of the model rules (rows, parents,
// indexes, data types, and the signals around each change): the pack tree, the filter in front
// of it and the job list, while they are filtered, sorted, reloaded and edited.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QLineEdit>

#include "FakeFormDialogs.h"
#include "JobListView.h"
#include "PackBrowser.h"
#include "PackTreeModel.h"
#include "common/StringList.h"
#include "support/PackBuilder.h"
#include "support/TestFiles.h"

namespace quorrin::test {
namespace {

using app::TPackFilterModel;
using app::TPackTreeModel;

// The message handler is a plain function with no user data, so the list it fills is reached
// through this pointer; it is set only between SetUp and TearDown.
std::vector<std::string>* g_complaints = nullptr;

// The checker reports through qWarning in Warning mode; so does Qt about a model it cannot use.
void CollectComplaint(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Debug and info messages are ignored, and so is anything logged while no test is collecting.
  if (type == QtDebugMsg || type == QtInfoMsg || !g_complaints) return;
  g_complaints->push_back(std::string(context.category ? context.category : "") + ": " +
                          text.toStdString());
}

class ItemModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_complaints = &complaints_;
    // The previous handler is saved so that TearDown can put it back.
    previous_ = qInstallMessageHandler(CollectComplaint);
  }
  void TearDown() override {
    // The testers are dropped while the collecting handler is still installed. Each collected
    // complaint then becomes its own test failure.
    testers_.clear();
    qInstallMessageHandler(previous_);
    g_complaints = nullptr;
    for (const std::string& complaint : complaints_) ADD_FAILURE() << complaint;
  }

  // Checks the model now and again after every change it announces, until the test ends.
  void Check(QAbstractItemModel* model) {
    // Warning mode reports a broken rule through qWarning instead of stopping the program, so
    // CollectComplaint gathers it and TearDown turns it into a failure.
    testers_.push_back(std::make_unique<QAbstractItemModelTester>(
        model, QAbstractItemModelTester::FailureReportingMode::Warning));
  }

  // Every row the model shows, depth first, as its column 0 text indented by its depth.
  static std::vector<std::string> Rows(const QAbstractItemModel& model,
                                       const QModelIndex& parent = QModelIndex(), int depth = 0) {
    // Recurses into each row's children. "Fonts" with child "big.tga" gives "Fonts" and then "
    // big.tga".
    std::vector<std::string> rows;
    for (int r = 0; r < model.rowCount(parent); ++r) {
      const QModelIndex row = model.index(r, 0, parent);
      rows.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') +
                     row.data().toString().toStdString());
      for (std::string& below : Rows(model, row, depth + 1)) rows.push_back(std::move(below));
    }
    return rows;
  }

  std::vector<std::string> complaints_;

 private:
  QtMessageHandler previous_ = nullptr;
  std::vector<std::unique_ptr<QAbstractItemModelTester>> testers_;
};

// An empty record gets offset 0; any other gets 100 plus ten times its number, so record 2 sits at
// 120 and no two records share an offset.
PackRecord Record(std::int64_t number, std::string name, std::uint32_t size) {
  PackRecord record;
  record.record = number;
  record.name = std::move(name);
  record.data_size = size;
  record.data_offset = size == 0 ? 0 : 100 + static_cast<std::uint32_t>(number) * 10;
  return record;
}

// The names mix "\\", "/" and ":" as separators and include empty parts, duplicate names and
// non-ASCII bytes; every third record (i % 3 == 2) has size 0.
TEST_F(ItemModelTest, PackTreeAndFilterOfAnyNames) {
  const struct Case {
    const char* what;
    std::vector<std::string> names;
  } cases[] = {
      {"no records", {}},
      {"flat", {"a.txt", "b.dat"}},
      {"every separator", {"Fonts\\big.tga", "Fonts/menu.txt", "sys:boot.ini", "x\\y/z:w.lua"}},
      {"empty parts and ends", {"a//b.txt", "/lead.txt", "dir/", "", "\\", "a\\\\c.ini"}},
      {"one name twice", {"same.txt", "same.txt", "d/same.txt", "d\\same.txt"}},
      {"bytes beyond ASCII", {"\xC4pfel/\xFC.txt", "\x82\xA0/\x82\xA2.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PackRecord> records;
    for (std::size_t i = 0; i < c.names.size(); ++i)
      records.push_back(Record(static_cast<std::int64_t>(i), c.names[i], i % 3 == 2 ? 0 : 7));
    TPackTreeModel tree(records);
    TPackFilterModel filtered;
    // Both testers are attached before setSourceModel, so setting the source is itself checked.
    Check(&tree);
    Check(&filtered);
    filtered.setSourceModel(&tree);
    // Every record stays reachable below the folders.
    std::size_t entries = 0;
    // Visiting from the root must reach every record once, duplicates and empty names included.
    tree.VisitRecords(QModelIndex(), [&](const PackRecord&) { ++entries; });
    EXPECT_EQ(entries, records.size());
    // The texts cover a plain word, a wildcard in other case, a folder pattern, a single "?", a
    // text that matches nothing and "" to show all again.
    for (const char* text : {"txt", "*.TXT", "d/*", "?", "nothing like it", ""})
      filtered.SetFilterText(text);
    for (int column = 0; column < TPackTreeModel::kColumnCount; ++column) {
      filtered.sort(column, Qt::AscendingOrder);
      filtered.sort(column, Qt::DescendingOrder);
    }
    filtered.SetFilterText("S");
    // A sort column of -1 takes the sorting off again.
    filtered.sort(-1);
    // Removing the source at the end is checked too.
    filtered.setSourceModel(nullptr);
  }
}

TEST_F(ItemModelTest, PackBrowserFiltersSortsAndReloads) {
  TempDir dir;
  const std::string first = dir / "first.wga";
  const std::string second = dir / "second.wga";
  WriteFile(first, BuildPack({{{{"Fonts\\big.tga", "tga"},
                                {"Fonts/menu.txt", "Men\xfc"},
                                {"sys:boot.ini", "[boot]\r\n"}}},
                              {{{"empty.dat", ""}, {"readme", "hello\n"}}}}));
  WriteFile(second, BuildPack({{{{"b/two.txt", "2"}, {"a/one.txt", "1"}, {"c.dat", "3"}}}}));
  test::FakeFormDialogs dialogs;
  app::TPackBrowser browser{dialogs};
  // The filter model is watched from the start; Model() is watched again after each Open, so
  // whatever model it then returns is checked.
  Check(browser.Filtered());
  ASSERT_TRUE(browser.Open(first));
  Check(browser.Model());
  EXPECT_EQ(Rows(*browser.Filtered()),
            (std::vector<std::string>{"Fonts", "  big.tga", "  menu.txt", "sys", "  boot.ini",
                                      "empty.dat", "readme"}));

  // "MENU" finds menu.txt, so matching ignores case, and the folder holding a match stays shown.
  browser.Filter->setText("MENU");
  EXPECT_EQ(Rows(*browser.Filtered()), (std::vector<std::string>{"Fonts", "  menu.txt"}));
  browser.Filter->setText("*.ini");
  EXPECT_EQ(Rows(*browser.Filtered()), (std::vector<std::string>{"sys", "  boot.ini"}));
  browser.Filter->setText("");
  // In descending name order, "sys", "readme", "empty.dat" and "Fonts" show that case is ignored,
  // and the children are sorted too.
  browser.Filtered()->sort(TPackTreeModel::kNameColumn, Qt::DescendingOrder);
  EXPECT_EQ(Rows(*browser.Filtered()),
            (std::vector<std::string>{"sys", "  boot.ini", "readme", "empty.dat", "Fonts",
                                      "  menu.txt", "  big.tga"}));
  browser.Filtered()->sort(TPackTreeModel::kSizeColumn, Qt::AscendingOrder);
  browser.Filtered()->sort(TPackTreeModel::kKindColumn, Qt::AscendingOrder);

  // Another pack, then the first again, under the same filter and sorting.
  browser.Filter->setText("o");
  ASSERT_TRUE(browser.Open(second));
  Check(browser.Model());
  browser.Filtered()->sort(TPackTreeModel::kNameColumn, Qt::AscendingOrder);
  EXPECT_EQ(Rows(*browser.Filtered()),
            (std::vector<std::string>{"a", "  one.txt", "b", "  two.txt"}));
  ASSERT_TRUE(browser.Open(first));
  Check(browser.Model());
  browser.Filter->setText("");
  EXPECT_EQ(Rows(*browser.Filtered()).size(), 7u);
  // A pack that does not open returns false and leaves the previous pack's rows in place.
  EXPECT_FALSE(browser.Open(dir / "missing.wga"));
  EXPECT_EQ(Rows(*browser.Filtered()).size(), 7u) << "a pack that does not open keeps the last";
}

TEST_F(ItemModelTest, JobListThroughEveryEdit) {
  StringList items = {"one.wga", "two.scr"};
  app::TJobListModel model(items);
  Check(&model);
  model.Append("three.txt");
  model.Append("four.wga");
  // Duplicate and out-of-range rows are ignored. From one, two, three, four only rows 3 and 0 go,
  // which leaves two.scr and three.txt.
  model.RemoveRows({3, 0, 0, 9, -1});
  EXPECT_EQ(Rows(model), (std::vector<std::string>{"two.scr", "three.txt"}));
  model.Assign({"a", "b", "c"});
  // An empty list removes nothing.
  model.RemoveRows({});
  model.RemoveRows({0, 1, 2});
  // Removing every row empties the StringList the model was built on, so edits reach that list.
  EXPECT_TRUE(items.empty());
  model.Append("again");
  model.Clear();
  // Clearing a model that is already empty must also pass the checker.
  model.Clear();
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace quorrin::test
