// Before a run starts every input is opened: one that cannot be is named with the system's
// reason and marked in the list, and nothing is asked, written or processed.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "FakeFormDialogs.h"
#include "RunWait.h"
#include "TMainForm.h"
#include "common/Errors.h"
#include "support/PackBuilder.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

// Every error text ends with this sentence, and the test cuts it off before splitting the rest.
constexpr std::string_view kNothing = " Nothing was processed.";

TEST(InputCheckTest, AMissingInputStopsTheRunBeforeItStarts) {
  struct Case {
    const char* name;
    // A name starting with "-" is listed but never written; marked holds the rows that must carry
    // a failure mark.
    std::vector<std::string> files;  // "-" ones are not there
    std::set<int> marked;
  };
  const Case cases[] = {
      {"first missing", {"-gone.wga", "a.wga"}, {0}},
      {"last missing", {"a.wga", "b.wga", "-gone.wga"}, {2}},
      {"two missing", {"-x.wga", "a.wga", "-y.wga"}, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    FakeFormDialogs dialogs;
    int dispatched = 0;
    // The dispatcher counts its calls before passing each job on; the count must stay 0, because
    // the check happens before any job starts.
    app::TMainForm form(&dialogs, [&](JobSession& session, TJobKind kind, const std::string& path) {
      ++dispatched;
      DispatchJob(session, kind, path);
    });
    std::vector<std::string> paths;
    for (const std::string& file : c.files) {
      const bool missing = file.front() == '-';
      // The "-" is removed from the name, so the listed path exists only for the files that are
      // written.
      const std::string path = dir / (missing ? file.substr(1) : file);
      if (!missing) WriteFile(path, BuildPack({{{{"a.tga", "1"}}}}));
      paths.push_back(path);
    }
    // Filter 1 picks packs, so the run is an extraction and the error title is "Extraction".
    dialogs.WillSelect(paths, 1);
    form.BAddLogClick();
    dialogs.directory = dir / "out";
    ProcessAndWait(form);

    EXPECT_EQ(dispatched, 0);
    EXPECT_TRUE(dialogs.chooser_starts.empty()) << "no folder asked for";
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    EXPECT_TRUE(dialogs.boxes.empty());
    ASSERT_EQ(dialogs.errors.size(), 1u);
    const std::string error = dialogs.errors[0];
    ASSERT_TRUE(error.ends_with(kNothing)) << error;
    EXPECT_EQ(dialogs.error_titles, std::vector<std::string>{"Extraction"});
    std::vector<std::string> sentences;
    // What is left is one sentence per missing input, joined by '\n'; "two missing" gives two
    // sentences, for rows 0 and 2 in that order.
    std::string rest = error.substr(0, error.size() - kNothing.size());
    // Each pass takes the text before the next newline and erases it together with the newline;
    // the piece after the last newline is pushed after the loop.
    for (std::size_t end; (end = rest.find('\n')) != std::string::npos; rest.erase(0, end + 1))
      sentences.push_back(rest.substr(0, end));
    sentences.push_back(rest);
    ASSERT_EQ(sentences.size(), c.marked.size());
    std::size_t next = 0;
    // The rows are walked in order, so the sentences are matched to the marks in the order they
    // appear in the error.
    for (int row = 0; row < static_cast<int>(paths.size()); ++row) {
      const std::string mark = form.JobListModel().MarkOf(row);
      if (!c.marked.contains(row)) {
        EXPECT_EQ(mark, "") << row;
        continue;
      }
      // The mark names the file that could not be opened, with the system's "no such file" reason.
      EXPECT_TRUE(IsFailureText(mark, CannotOpenFile(paths[static_cast<std::size_t>(row)]),
                                std::errc::no_such_file_or_directory))
          << mark;
      EXPECT_EQ(sentences[next++], mark);
      // A marked row also has an icon.
      EXPECT_FALSE(
          form.JobListModel().data(form.JobListModel().index(row), Qt::DecorationRole).isNull());
    }
    // The set is ordered, so begin() is the first marked row, and that row becomes the current
    // one.
    EXPECT_EQ(form.LogList->currentIndex().row(), *c.marked.begin());
    EXPECT_EQ(form.Results->toPlainText().toStdString(), error) << "kept for Save results";
    EXPECT_TRUE(form.BProcess->isEnabled()) << "the window is given back";

    form.BRemLogClick();  // any change to the list takes the marks off
    for (int row = 0; row < form.JobListModel().rowCount(); ++row)
      EXPECT_EQ(form.JobListModel().MarkOf(row), "");
  }
}

// The first log is complete and the second does not exist, so both process and check must stop
// before touching the first one; only the closing sentence and the title differ.
TEST(InputCheckTest, AMissingLogStopsProcessAndCheckAlike) {
  struct Case {
    const char* name;
    void (*run)(app::TMainForm&);
    const char* nothing_done;
    const char* title;
  };
  const Case cases[] = {
      {"process", ProcessAndWait, " Nothing was processed.", "Put back"},
      {"check", CheckAndWait, " Nothing was checked.", "Check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string pack = dir / "game/data.wga";
    WriteFile(pack, BuildPack({{{{"a.txt", "AAAA"}}}}));
    WriteFile(dir / "out/data/TXT/0000_a.txt", "aaaa");
    const std::string log = dir / "out/result.log";
    // The log is written as two "#" header lines and then one extracted file per line, each ending
    // in CRLF.
    WriteFile(log, "#Format: WGA\r\n#Source: " + pack + "\r\n" + (dir / "out/data/TXT/0000_a.txt") +
                       "\r\n");
    const std::string gone = dir / "other/result.log";
    FakeFormDialogs dialogs;
    app::TMainForm form(&dialogs);
    // Filter 5 picks log files.
    dialogs.WillSelect({log, gone}, 5);
    form.BAddLogClick();
    dialogs.directory = dir / "out";
    c.run(form);

    EXPECT_TRUE(dialogs.chooser_starts.empty()) << "no folder asked for";
    EXPECT_TRUE(dialogs.boxes.empty());
    ASSERT_EQ(dialogs.errors.size(), 1u);
    const std::string error = dialogs.errors[0];
    EXPECT_TRUE(error.ends_with(c.nothing_done)) << error;
    EXPECT_EQ(dialogs.error_titles, std::vector<std::string>{c.title});
    EXPECT_TRUE(IsFailureText(form.JobListModel().MarkOf(1), CannotOpenFile(gone),
                              std::errc::no_such_file_or_directory))
        << form.JobListModel().MarkOf(1);
    EXPECT_EQ(form.JobListModel().MarkOf(0), "");
    EXPECT_EQ(form.Results->toPlainText().toStdString(), error) << "no line of the first log";
    // The run stops before an undo record is begun in the working tree.
    EXPECT_FALSE(std::filesystem::exists(dir / "out/.quorrin-undo")) << "no undo record begun";
  }
}

}  // namespace
}  // namespace quorrin::test
