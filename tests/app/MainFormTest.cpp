/*
 * Drives the main window through a fake dialogs object: each test sets what the fake will answer
 * (selected files and filter index, output folder, scan form, yes or no, save paths), calls the
 * click handlers directly and checks the session's job list and kind, the enabled state of the
 * buttons, the files written and the messages the fake recorded. The fixture builds a tree of
 * three scripts and an empty folder, and File makes inputs by extension. Do turns each Click step
 * into the fake's setup plus one handler call, so button-state cases read as sequences. Runs go
 * through ProcessAndWait, and several tests build the window with their own per-item handler that
 * wraps DispatchJob to inject an error, a result line, a stop or a wait.
 */
#include <gtest/gtest.h>

#include <atomic>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "FakeFormDialogs.h"
#include "RunWait.h"
#include "TMainForm.h"
#include "common/Errors.h"
#include "jobs/FileTypes.h"
#include "jobs/ProcessingRun.h"
#include "session/JobKinds.h"
#include "session/JobSession.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

using app::TMainForm;

// Steps a button-state case can take; Do gives each its setup and handler call.
enum class Click {
  AddPacks,
  CancelAdd,
  SelectFirst,
  SelectAll,
  Remove,
  ClearAll,
  ScanFound,
  ScanEmpty,
  ScanCancelled,
  SaveList,
  Run,
};

class MainFormTest : public ::testing::Test {
 protected:
  // Three scripts at depths zero, one and two feed the ScanFound step, and the empty folder feeds
  // ScanEmpty.
  MainFormTest() {
    WriteFile(dir / "tree/a.txt", "#\"a\"");
    WriteFile(dir / "tree/sub/b.txt", "#\"b\"");
    WriteFile(dir / "tree/sub/deeper/c.txt", "#\"c\"");
    std::filesystem::create_directories(dir / "empty");
  }

  // Data packs get a tiny well-formed pack, other files a line of text.
  std::string File(const std::string& name) {
    // FileTypeOfName gives an optional type index, and index 0 is the type of .wga packs here. A
    // name of no known type yields no value, so it is written as text too.
    const bool pack = FileTypeOfName(name) == std::optional<std::size_t>(0);
    WriteFile(dir / name, pack ? BuildPack({{{{"a.tga", "1"}}}}) : "text\r\n");
    return dir / name;
  }

  // The result log must start with the first item's section and hold nothing of the later ones.
  void ExpectOnlyFirstSection(const std::string& log, const std::string& first,
                              const std::string& later) {
    // rfind with start 0 matches only at position 0, so this checks the log begins with the first
    // item's header.
    EXPECT_EQ(log.rfind("#Format: TXT\r\n#Source: " + first + "\r\n", 0), 0u) << log;
    EXPECT_EQ(log.find("#Source: " + later), std::string::npos) << log;
    // Searching from position 1 skips the header at the start, so any second section fails the
    // check.
    EXPECT_EQ(log.find("#Format: ", 1), std::string::npos) << log;
  }

  // Returns a reference into the session; tests that need the list as it was copy it into a
  // StringList first.
  const StringList& Items() { return form->Session().Inputs.JobList; }

  // Enabled state of the tool bar buttons, left to right, as "1" and "0".
  std::string ToolBarStates() {
    std::string states;
    for (QToolButton* button : {form->BAddLog, form->ProcessDir, form->BSaveList, form->BRemLog,
                                form->BClearAll, form->BProcess, form->BExit})
      states += button->isEnabled() ? '1' : '0';
    return states;
  }

  // Clears first, so the selection is exactly the given rows.
  void SelectRows(std::initializer_list<int> rows) {
    QItemSelectionModel* selection = form->LogList->selectionModel();
    selection->clearSelection();
    for (int row : rows)
      selection->select(form->JobListModel().index(row), QItemSelectionModel::Select);
  }

  // Each step sets the fake's reply before calling the handler, because the handler reads that
  // reply during the click.
  void Do(Click click) {
    switch (click) {
      case Click::AddPacks:
        dialogs.WillSelect({File("a.wga"), File("b.wga")}, 1);
        form->BAddLogClick();
        break;
      case Click::CancelAdd:
        dialogs.WillCancelSelect();
        form->BAddLogClick();
        break;
      case Click::SelectFirst:
        SelectRows({0});
        break;
      case Click::SelectAll:
        form->LogList->selectAll();
        break;
      case Click::Remove:
        form->BRemLogClick();
        break;
      case Click::ClearAll:
        form->BClearAllClick();
        break;
      case Click::ScanFound:
        dialogs.dir_form = ScanWith(dir / "tree", 1);
        form->ProcessDirClick();
        break;
      case Click::ScanEmpty:
        dialogs.dir_form = ScanWith(dir / "empty", 1);
        form->ProcessDirClick();
        break;
      case Click::ScanCancelled:
        // A null scan form makes ProcessDirClick see the scan form closed without a choice.
        dialogs.dir_form = nullptr;
        form->ProcessDirClick();
        break;
      case Click::SaveList:
        dialogs.save_lst = dir / "saved.lst";
        form->BSaveListClick();
        break;
      case Click::Run:
        // The chooser returns dir/out, and ProcessAndWait comes back only after the run has ended.
        dialogs.directory = dir / "out";
        ProcessAndWait(*form);
        break;
    }
  }

  FakeFormDialogs dialogs;
  TempDir dir;
  // Held by unique_ptr so a test can rebuild the window, with a custom handler or fresh state,
  // while dialogs and dir stay. Declared after them, it is destroyed first.
  std::unique_ptr<TMainForm> form = std::make_unique<TMainForm>(&dialogs);
};

struct ButtonStateCase {
  const char* name;
  std::vector<Click> clicks;
  // BAddLog, ProcessDir, BSaveList, BRemLog, BClearAll, BProcess, BExit
  const char* states;
};

TEST_F(MainFormTest, ButtonStatesFollowTheClicks) {
  // Each case starts from a fresh window; dialogs is shared, but only widget states are checked.
  const ButtonStateCase cases[] = {
      {"new window", {}, "1100001"},
      {"files added", {Click::AddPacks}, "1111111"},
      {"open dialog cancelled on an empty list", {Click::CancelAdd}, "1100001"},
      {"open dialog cancelled over a list", {Click::AddPacks, Click::CancelAdd}, "1111111"},
      {"some entries removed", {Click::AddPacks, Click::SelectFirst, Click::Remove}, "1111111"},
      {"all entries removed", {Click::AddPacks, Click::SelectAll, Click::Remove}, "1100001"},
      {"remove with nothing selected", {Click::AddPacks, Click::Remove}, "1111111"},
      {"list cleared", {Click::AddPacks, Click::ClearAll}, "1100001"},
      {"scan found files", {Click::ScanFound}, "1111111"},
      {"scan found nothing", {Click::ScanEmpty}, "1100001"},
      {"scan found nothing over a list", {Click::AddPacks, Click::ScanEmpty}, "1111111"},
      {"scan cancelled over a list", {Click::AddPacks, Click::ScanCancelled}, "1111111"},
      {"scan then open dialog cancelled", {Click::ScanFound, Click::CancelAdd}, "1111111"},
      {"list saved", {Click::AddPacks, Click::SaveList}, "1111111"},
      {"list run", {Click::AddPacks, Click::Run}, "1111111"},
      {"cleared, then added again", {Click::AddPacks, Click::ClearAll, Click::AddPacks}, "1111111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form = std::make_unique<TMainForm>(&dialogs);
    for (Click click : c.clicks) Do(click);
    EXPECT_EQ(ToolBarStates(), c.states);
    // Stop is enabled only while a run goes on, and every case ends outside a run.
    EXPECT_FALSE(form->Stop->isEnabled());
    // Only a run leaves text in the results pane, and Save results follows the pane.
    EXPECT_EQ(form->SaveLog->isEnabled(), !c.clicks.empty() && c.clicks.back() == Click::Run);
  }
}

TEST_F(MainFormTest, FilesOfTheSameKindExtendTheListAnotherKindReplacesIt) {
  // Three packs and one script: packs extend the list, and the script replaces it only after a
  // yes.
  const std::string a = File("a.wga"), b = File("b.wga"), c = File("c.wga"), s = File("s.txt");
  dialogs.WillSelect({a, b}, 1);
  form->BAddLogClick();
  dialogs.WillSelect({c}, 1);
  form->BAddLogClick();
  EXPECT_EQ(Items(), (StringList{a, b, c}));
  EXPECT_EQ(form->Session().Inputs.JobKind, jkDataPack);

  dialogs.confirm = true;
  dialogs.WillSelect({s}, 2);
  form->BAddLogClick();
  EXPECT_EQ(Items(), (StringList{s}));
  EXPECT_EQ(form->Session().Inputs.JobKind, jkScript);
  EXPECT_EQ(dialogs.questions.size(), 1u) << "asked before another kind replaced the list";

  // The script is already in the list, yet adding it again appends a second copy.
  dialogs.WillSelect({s}, 2);
  form->BAddLogClick();
  EXPECT_EQ(Items(), (StringList{s, s})) << "no duplicate is removed";

  // The open dialog gets the file-type list and starts at the filter chosen last.
  EXPECT_EQ(dialogs.select_indexes, (std::vector<int>{1, 1, 1, 2}));
  EXPECT_EQ(dialogs.select_filters.front(), std::string(kFileTypeFilter));
  EXPECT_EQ(dialogs.select_titles.front(), "Add files");
  // The view's model tracks the session list row for row.
  EXPECT_EQ(form->LogList->model()->rowCount(), 2);
}

TEST_F(MainFormTest, ProjectListReplacesTheListWithItsLines) {
  dialogs.WillSelect({File("a.wga")}, 1);
  form->BAddLogClick();
  // The file mixes CRLF, a bare LF, an empty line and a last line without a line end, and it gives
  // three entries. Only project.lst shows up in the list, not other.lst.
  WriteFile(dir / "project.lst", "one.log\r\ntwo.log\n\r\nfour.log");
  WriteFile(dir / "other.lst", "other.log\r\n");
  dialogs.confirm = true;
  dialogs.WillSelect({dir / "project.lst", dir / "other.lst"}, 4);
  form->BAddLogClick();
  // Blank lines are skipped; relative lines are read from the list's own folder.
  EXPECT_EQ(Items(), (StringList{dir / "one.log", dir / "two.log", dir / "four.log"}));
  EXPECT_EQ(form->Session().Inputs.JobKind, jkProjectList);
  EXPECT_EQ(ToolBarStates(), "1111111");
}

TEST_F(MainFormTest, ProjectListThatCannotBeReadShowsTheErrorAndLeavesTheButtonsOff) {
  dialogs.WillSelect({File("a.wga")}, 1);
  form->BAddLogClick();
  dialogs.confirm = true;
  dialogs.WillSelect({dir / "missing.lst"}, 4);
  form->BAddLogClick();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find("Cannot open file"), std::string::npos);
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(form->Session().Inputs.JobKind, jkProjectList);
  // Add files, Process Directory, Clear all and Exit stay on; Save list, Remove and Process stay
  // off over the empty list.
  EXPECT_EQ(ToolBarStates(), "1100101");
}

TEST_F(MainFormTest, RemovingItemsTwoToFourOfFiveKeepsTheFirstAndTheLast) {
  StringList five;
  for (int i = 1; i <= 5; ++i) five.push_back(File("p" + std::to_string(i) + ".wga"));
  dialogs.WillSelect(five, 1);
  form->BAddLogClick();
  // Selects rows 1 to 3 of 5, that is p2 to p4.
  SelectRows({1, 2, 3});
  form->BRemLogClick();
  EXPECT_EQ(Items(), (StringList{five[0], five[4]}));
  // Row 1 now holds p5, the entry after the removed block.
  EXPECT_EQ(form->LogList->currentIndex().row(), 1) << "focus mark on the last item";
  EXPECT_EQ(form->LogList->model()->rowCount(), 2);
}

TEST_F(MainFormTest, DeleteKeyRemovesTheSelectedEntries) {
  dialogs.WillSelect({File("a.wga"), File("b.wga"), File("c.wga")}, 1);
  form->BAddLogClick();
  // After rows 0 and 2 go, b moves to row 0, so the second Delete empties the list.
  SelectRows({0, 2});
  QTest::keyClick(form->LogList, Qt::Key_Delete);
  EXPECT_EQ(Items(), (StringList{dir / "b.wga"}));
  SelectRows({0});
  QTest::keyClick(form->LogList, Qt::Key_Delete);
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(ToolBarStates(), "1100001");
}

TEST_F(MainFormTest, JobListKeysSelectAllAndCopyThePaths) {
  const std::string a = File("a.wga"), b = File("b.wga");
  dialogs.WillSelect({a, b}, 1);
  form->BAddLogClick();
  form->show();
  QTest::keyClick(form->LogList, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(form->LogList->SelectedRows(), (std::vector<int>{0, 1}));
  // The copied paths are joined by "\n", with no line end after the last.
  QTest::keyClick(form->LogList, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), a + "\n" + b);
}

TEST_F(MainFormTest, SavedProjectListLoadsAgainAsTheSameItems) {
  const StringList packs = {File("a.wga"), File("b.wga"), File("c.wga")};
  dialogs.WillSelect(packs, 1);
  form->BAddLogClick();
  Do(Click::SaveList);
  // Each saved path ends with CRLF, so loading the file again yields the same absolute paths.
  EXPECT_EQ(ReadFile(dir / "saved.lst"), packs[0] + "\r\n" + packs[1] + "\r\n" + packs[2] + "\r\n");
  EXPECT_TRUE(dialogs.boxes.empty()) << "no message follows a saved list";
  // The loaded project list is of another kind than the packs, so the replacement needs a yes.
  dialogs.confirm = true;

  dialogs.WillSelect({dir / "saved.lst"}, 4);
  form->BAddLogClick();
  EXPECT_EQ(Items(), packs);
  EXPECT_EQ(form->Session().Inputs.JobKind, jkProjectList);
}

// Neither save path is set here, so both save dialogs come back without a file.
TEST_F(MainFormTest, CancelledSaveDialogsChangeNothing) {
  dialogs.WillSelect({File("a.wga")}, 1);
  form->BAddLogClick();
  form->BSaveListClick();
  form->Results->setPlainText("line");
  form->SaveLog->setEnabled(true);
  form->SaveLogClick();
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(form->SaveLog->isEnabled());
  EXPECT_FALSE(std::filesystem::exists(dir / "saved.lst"));
}

TEST_F(MainFormTest, SavedResultsAreCrLfLinesAndTheBoxNamesOnlyTheFile) {
  form->Results->setPlainText("first line\nsecond line");
  form->SaveLog->setEnabled(true);
  dialogs.save_res = dir / "results.txt";
  form->SaveLogClick();
  // Each line of the pane becomes a CRLF line, the last one included.
  EXPECT_EQ(ReadFile(dir / "results.txt"), "first line\r\nsecond line\r\n");
  EXPECT_EQ(dialogs.boxes, (std::vector<std::string>{"Operation status|results.txt"}));
  EXPECT_TRUE(form->SaveLog->isEnabled()) << "the pane still holds them";
}

TEST_F(MainFormTest, ResultsThatCannotBeSavedShowTheErrorAndKeepSaveEnabled) {
  form->Results->setPlainText("line");
  form->SaveLog->setEnabled(true);
  // The parent folders do not exist, so creating the file fails.
  dialogs.save_res = dir / "no/such/dir/results.txt";
  form->SaveLogClick();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find("Cannot create file"), std::string::npos);
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(form->SaveLog->isEnabled());
}

TEST_F(MainFormTest, ScanFillsTheListAndACancelledAddKeepsIt) {
  Do(Click::ScanFound);
  const std::string root = dir / "tree";
  // The scan lists the deepest script first: c, then b, then a.
  EXPECT_EQ(Items(),
            (StringList{root + "/sub/deeper/c.txt", root + "/sub/b.txt", root + "/a.txt"}));
  EXPECT_EQ(form->Session().Inputs.JobKind, jkScript);
  EXPECT_TRUE(form->Session().Inputs.ListFromScan);
  EXPECT_EQ(form->Session().Inputs.ScanRoot, root);

  const StringList scanned = Items();
  Do(Click::CancelAdd);
  EXPECT_EQ(Items(), scanned) << "a cancelled dialog changes nothing";
  // The open dialog starts at index 2, the script filter, because the scanned files were scripts.
  EXPECT_EQ(dialogs.select_indexes.back(), 2) << "the filter follows the scanned kind";
  EXPECT_TRUE(form->Session().Inputs.ListFromScan);
  EXPECT_EQ(ToolBarStates(), "1111111");
}

// A scanned list is relative to its folder: added files start a new list, once the user agrees.
TEST_F(MainFormTest, AddingAfterAScanAsksThenReplacesTheScannedList) {
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer ? "yes" : "no");
    dialogs.questions.clear();
    dialogs.confirm = answer;
    Do(Click::ScanFound);
    const StringList scanned = Items();
    const std::string more = File("more.txt");
    dialogs.WillSelect({more}, 2);
    form->BAddLogClick();
    EXPECT_EQ(dialogs.questions,
              std::vector<std::string>{"Add files|The job list holds the 3 scripts that Process "
                                       "Directory found below " +
                                       (dir / "tree") +
                                       "; added files start a new list. Replace them with 1 "
                                       "script?"});
    // A yes keeps only the new file and drops the scan flag; a no keeps the scanned list as it
    // was.
    EXPECT_EQ(Items(), answer ? StringList{more} : scanned);
    EXPECT_EQ(form->Session().Inputs.ListFromScan, !answer);
  }
}

TEST_F(MainFormTest, CancelledScanLeavesEverythingAsItWas) {
  Do(Click::AddPacks);
  const StringList before = Items();
  Do(Click::ScanCancelled);
  EXPECT_EQ(Items(), before);
  EXPECT_EQ(form->Session().Inputs.JobKind, jkDataPack);
  EXPECT_FALSE(form->Session().Inputs.ListFromScan);
  // The scan form was shown once, and closing it left the list, the kind and the scan flag
  // unchanged.
  EXPECT_EQ(dialogs.dir_form_shows, 1);
}

TEST_F(MainFormTest, ScanOfAMissingFolderOrWithNoMatchSaysSoAndKeepsTheList) {
  struct Case {
    const char* name;
    std::string folder;
    int type_index;
    std::string box;
  };
  const std::string empty = dir / "empty", missing = dir / "missing";
  WriteFile(dir / "lists/none.lst", "");
  // Type index 1 scans for *.txt, as the first message shows, and index 3 for project lists;
  // none.lst is empty, so it names no logs.
  const Case cases[] = {
      {"no match", empty, 1, "Directory to add|No file matching *.txt below " + empty + "."},
      {"no folder", missing, 1, "Directory to add|No folder " + missing + " to scan."},
      {"project lists naming no logs", dir / "lists", 3,
       "Directory to add|The project lists below " + (dir / "lists") + " name no logs."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form = std::make_unique<TMainForm>(&dialogs);
    dialogs.boxes.clear();
    Do(Click::AddPacks);
    const StringList before = Items();
    dialogs.dir_form = ScanWith(c.folder, c.type_index);
    form->ProcessDirClick();
    EXPECT_EQ(dialogs.boxes, (std::vector<std::string>{c.box}));
    EXPECT_EQ(Items(), before);
    EXPECT_FALSE(form->Session().Inputs.ListFromScan);
    EXPECT_EQ(form->Session().Inputs.JobKind, jkDataPack);
    // Each case keeps the two packs added before, with every button still enabled.
    EXPECT_EQ(ToolBarStates(), "1111111");
  }
}

TEST_F(MainFormTest, RunOverScriptsWritesResultLogIntoANewTargetDirectory) {
  const std::string a = File("a.txt"), b = File("b.txt");
  dialogs.WillSelect({a, b}, 2);
  form->BAddLogClick();
  const std::string start = std::filesystem::current_path().string();
  std::string states_during_run;
  // The fake calls this when it shows the completion box, so it captures the button states at that
  // moment.
  dialogs.on_information = [&] { states_during_run = ToolBarStates(); };
  dialogs.directory = dir / "out/deep";

  ProcessAndWait(*form);
  // One section per script: format, source, and the path of its text dump.
  EXPECT_EQ(ReadFile(dir / "out/deep/result.log"),
            "#Format: TXT\r\n#Source: " + a + "\r\n" + (dir / "out/deep/a.txt") +
                "\r\n#Format: TXT\r\n#Source: " + b + "\r\n" + (dir / "out/deep/b.txt") + "\r\n");
  const std::string target = dir / "out/deep";
  EXPECT_EQ(
      dialogs.boxes,
      (std::vector<std::string>{"Extraction finished|Operation complete!\n0 files (0 bytes) "
                                "extracted into " +
                                target + ", listed in " + target + "/result.log; 0 left out."}));
  // The box comes while only Exit is enabled, and the buttons return after it.
  EXPECT_EQ(states_during_run, "0000001") << "the list and the run are locked during a run";
  EXPECT_EQ(ToolBarStates(), "1111111");
  EXPECT_EQ(Items(), (StringList{a, b})) << "a run keeps the list";
  EXPECT_TRUE(dialogs.errors.empty());

  ProcessAndWait(*form);
  // The first run's chooser starts at the process's current folder, and the second starts at the
  // folder chosen in the first.
  EXPECT_EQ(dialogs.chooser_starts, (std::vector<std::string>{start, dir / "out/deep"}));
}

TEST_F(MainFormTest, CancelledChooserStillReportsCompletionAndWritesNothing) {
  Do(Click::AddPacks);
  form->Results->setPlainText("old line");
  // No folder is chosen: the pane is still cleared, the box has no summary and no result.log
  // appears in dir.
  dialogs.directory = std::nullopt;
  ProcessAndWait(*form);
  EXPECT_EQ(form->Results->toPlainText(), "");
  EXPECT_EQ(dialogs.boxes, (std::vector<std::string>{"Extraction finished|Operation complete!"}));
  EXPECT_FALSE(std::filesystem::exists(dir / "result.log"));
}

TEST_F(MainFormTest, EmptyListRunsNothing) {
  // With an empty list, no folder is asked for and no box is shown.
  ProcessAndWait(*form);
  EXPECT_TRUE(dialogs.chooser_starts.empty());
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MainFormTest, ErrorInARunIsShownAndTheWindowStaysUsable) {
  dialogs.WillSelect({File("a.txt"), File("b.txt")}, 2);
  form->BAddLogClick();
  form->show();
  WriteFile(dir / "plain-file", "x");
  // Nothing can be made below a plain file: the target folder itself fails, with its reason.
  dialogs.directory = dir / "plain-file/target";
  ProcessAndWait(*form);
  ASSERT_EQ(dialogs.errors.size(), 1u);
  // The message names the failing folder followed by ": " and its reason.
  EXPECT_NE(dialogs.errors[0].find("Cannot create folder " + dir / "plain-file/target: "),
            std::string::npos)
      << dialogs.errors[0];
  EXPECT_TRUE(dialogs.boxes.empty()) << "no completion box after an error";
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->Running());
  EXPECT_EQ(ToolBarStates(), "1111111");
}

TEST_F(MainFormTest, ErrorFromAHandlerEndsTheRunWithTheLogOfTheItemsBefore) {
  const std::string a = File("a.txt"), b = File("b.txt"), c = File("c.txt");
  StringList dispatched;
  form = std::make_unique<TMainForm>(
      &dialogs, [&](JobSession& session, TJobKind kind, const std::string& path) {
        dispatched.push_back(path);
        DispatchJob(session, kind, path);
        if (path == b) throw Error(kStreamReadError);
      });
  dialogs.WillSelect({a, b, c}, 2);
  form->BAddLogClick();
  dialogs.directory = dir / "out";
  ProcessAndWait(*form);
  EXPECT_EQ(
      dialogs.errors,
      (std::vector<std::string>{std::string(kStreamReadError) +
                                ". result.log lists the 1 item completed before the error."}));
  EXPECT_EQ(dispatched, (StringList{a, b})) << "the items after the failing one are skipped";
  // b was dispatched but has no section, and c was never reached.
  EXPECT_EQ(LoadStringList(dir / "out/result.log"),
            (StringList{"#Format: TXT", "#Source: " + a, dir / "out/a.txt"}));
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(ToolBarStates(), "1111111");
}

TEST_F(MainFormTest, SaveResultsIsEnabledOnceAnItemLeftALine) {
  const std::string a = File("a.txt"), b = File("b.txt");
  form = std::make_unique<TMainForm>(
      &dialogs, [&](JobSession& session, TJobKind kind, const std::string& path) {
        // Adds a result line before the item runs, so the pane holds it ahead of the closing
        // summary.
        if (path == a) session.Status.AddResult("Script a.txt: unclosed quote");
        DispatchJob(session, kind, path);
      });
  dialogs.WillSelect({a, b}, 2);
  form->BAddLogClick();
  dialogs.directory = dir / "out";
  ProcessAndWait(*form);
  EXPECT_TRUE(form->SaveLog->isEnabled());
  EXPECT_FALSE(form->Stop->isEnabled());
  const std::string summary = "0 files (0 bytes) extracted into " + dir / "out" + ", listed in " +
                              dir / "out/result.log; 0 left out.";
  EXPECT_EQ(form->Results->toPlainText().toStdString(), "Script a.txt: unclosed quote\n" + summary);

  dialogs.save_res = dir / "results.txt";
  form->SaveLogClick();
  // The two pane lines are saved as CRLF lines, and Save results stays enabled.
  EXPECT_EQ(ReadFile(dir / "results.txt"), "Script a.txt: unclosed quote\r\n" + summary + "\r\n");
  EXPECT_TRUE(form->SaveLog->isEnabled());
}

TEST_F(MainFormTest, StopEndsTheRunAfterTheCurrentItem) {
  const std::string a = File("a.txt"), b = File("b.txt"), c = File("c.txt");
  // The click arrives while the run goes on, after its first item.
  form = std::make_unique<TMainForm>(&dialogs, StopAfter(a, [&] { form->StopClick(); }));
  dialogs.WillSelect({a, b, c}, 2);
  form->BAddLogClick();
  dialogs.directory = dir / "out";
  ProcessAndWait(*form);
  ExpectOnlyFirstSection(ReadFile(dir / "out/result.log"), a, b);
  EXPECT_TRUE(form->Results->toPlainText().contains("Stopped by user."));
  // After the user's stop, the tag reads 1.
  EXPECT_EQ(form->Status().StopTag(), 1);

  form = std::make_unique<TMainForm>(&dialogs);
  dialogs.WillSelect({a, b, c}, 2);
  form->BAddLogClick();
  // A stop request left from an earlier run is cleared when a new run starts, so all three items
  // run and no stop line appears.
  form->Status().RequestStop();  // left over from an earlier run
  dialogs.directory = dir / "out2";
  ProcessAndWait(*form);
  EXPECT_EQ(form->Status().StopTag(), 0) << "a new run clears the request";
  EXPECT_FALSE(form->Results->toPlainText().contains("Stopped by user."));
  EXPECT_EQ(Items().size(), 3u);
}

TEST_F(MainFormTest, ClosingDuringARunStopsItAndClosesAfterwards) {
  const std::string a = File("a.txt"), b = File("b.txt");
  // Exit is clicked after item a: the run ends after that item, and the window hides only once the
  // run is over.
  form = std::make_unique<TMainForm>(&dialogs, StopAfter(a, [&] { form->BExitClick(); }));
  dialogs.WillSelect({a, b}, 2);
  form->BAddLogClick();
  form->show();
  dialogs.directory = dir / "out";
  ProcessAndWait(*form);
  EXPECT_FALSE(form->isVisible());
  ExpectOnlyFirstSection(ReadFile(dir / "out/result.log"), a, b);
}

// The run goes on on its own thread: the window handles its events meanwhile. The item waits
// until a timer of the window has fired, which it could not while the run held the window's
// thread.
TEST_F(MainFormTest, TheWindowStaysResponsiveDuringARun) {
  const std::string a = File("a.txt");
  std::atomic<bool> timer_fired{false};
  std::atomic<bool> fired_during_run{false};
  form = std::make_unique<TMainForm>(
      &dialogs, [&](JobSession& session, TJobKind kind, const std::string& path) {
        // Waits on the run thread, for up to 5000, until the window's timer has fired, and records
        // whether it did.
        fired_during_run = AwaitOnRunThread([&] { return timer_fired.load(); }, 5000);
        DispatchJob(session, kind, path);
      });
  dialogs.WillSelect({a}, 2);
  form->BAddLogClick();
  dialogs.directory = dir / "out";
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    EXPECT_TRUE(form->Running());
    EXPECT_TRUE(form->Stop->isEnabled());
    timer_fired = true;
  });
  // The 10 ms timer starts when the chooser is shown, so it can only fire while the run is under
  // way.
  dialogs.on_choose = [&] { timer.start(10); };
  ProcessAndWait(*form);
  EXPECT_TRUE(fired_during_run);
  EXPECT_TRUE(std::filesystem::exists(dir / "out/result.log"));
  // The run still finishes, with result.log written and one box shown.
  EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(MainFormTest, DroppedFilesAreAddedByTheTypeOfTheirExtension) {
  // Sends a drag-enter and then a drop of the named files to the list's viewport; the enter must
  // be accepted for the drop to count.
  auto drop = [&](const QStringList& names) {
    QList<QUrl> urls;
    for (const QString& name : names)
      urls << QUrl::fromLocalFile(QString::fromStdString(File(name.toStdString())));
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->LogList->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->LogList->viewport(), &drop);
  };
  // The .wga names are taken whatever the case of their extension, while b.txt in the same drop is
  // left out.
  drop({"a.wga", "b.txt", "C.WGA"});
  EXPECT_EQ(Items(), (StringList{dir / "a.wga", dir / "C.WGA"}));
  EXPECT_EQ(form->Session().Inputs.JobKind, jkDataPack);
  EXPECT_EQ(ToolBarStates(), "1111111");

  drop({"readme.md"});
  EXPECT_EQ(Items().size(), 2u) << "a file of no known type adds nothing";

  dialogs.confirm = true;
  // A lone script drop replaces the pack list after a yes, as an add through the dialog does.
  drop({"s.txt"});
  EXPECT_EQ(Items(), (StringList{dir / "s.txt"}));
  EXPECT_EQ(form->Session().Inputs.JobKind, jkScript);
}

TEST_F(MainFormTest, WindowHasItsCaptionSizeAndControls) {
  form->show();
  QApplication::processEvents();
  EXPECT_EQ(form->windowTitle(), "Quorrin Tool");
  // The first size is 688 by 464.
  EXPECT_EQ(form->size(), QSize(688, 464)) << "the first size";
  EXPECT_NE(form->minimumSize(), form->maximumSize()) << "resizable";
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);

  std::vector<std::string> order;
  for (QAction* action : form->ToolBar1->actions()) {
    if (action->isSeparator()) {
      order.push_back("|");
      continue;
    }
    QWidget* button = form->ToolBar1->widgetForAction(action);
    order.push_back(button->objectName().toStdString());
    // Every button but the undo records' size, which is text.
    if (button != form->BUndoRecords) {
      // Every tool button is 23 wide except BUndoRecords.
      EXPECT_EQ(button->width(), 23);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"BAddLog", "ProcessDir", "BSaveList", "BRemLog",
                                             "BClearAll", "BProcess", "BUndo", "BUndoRecords",
                                             "BCheck", "BGrow", "BExportPo", "BImportPo", "BBrowse",
                                             "BMakePatch", "BApplyPatch", "|", "BExit"}))
      << "Exit last, apart from the rest";
  EXPECT_EQ(form->ProcessDir->toolTip(), "Process Directory (Ctrl+D)");
  const int menu = form->findChild<QMenuBar*>("MenuBar")->height();
  EXPECT_EQ(form->ToolBar1->geometry(), QRect(0, menu, 688, 26)) << "under the menu bar";
  for (QToolButton* button : {form->BAddLog, form->BSaveList, form->BProcess}) {
    const QIcon icon = button->icon();
    // Each of these icons has its own disabled look, different from the normal one.
    EXPECT_NE(icon.pixmap(16, QIcon::Normal).toImage(), icon.pixmap(16, QIcon::Disabled).toImage());
  }

  // In the splitter between the tool bar and the status group; the list has the larger part.
  EXPECT_EQ(form->LogList->mapTo(form.get(), QPoint()), QPoint(0, menu + 26));
  EXPECT_EQ(form->LogList->width(), 688);
  EXPECT_GE(form->LogList->height(), form->Results->height());
  EXPECT_EQ(form->LogList->selectionMode(), QAbstractItemView::ExtendedSelection);
  const QRect results(form->Results->mapTo(form.get(), QPoint()), form->Results->size());
  EXPECT_EQ(results.left(), 0);
  EXPECT_EQ(results.width(), 688);
  EXPECT_EQ(results.bottom(), 397) << "down to the status group";
  EXPECT_EQ(form->Results->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(form->Results->isReadOnly());
  // The group fills the rest of the window: 398 plus 66 is 464, the window height.
  EXPECT_EQ(form->GroupBox1->geometry(), QRect(0, 398, 688, 66));
  EXPECT_EQ(form->GroupBox1->title(), " Process ");

  EXPECT_EQ(form->CurrentMessage->pos(), QPoint(12, 16));
  EXPECT_EQ(form->CurrentMessage->text(), "");
  EXPECT_EQ(form->Extracted->pos(), QPoint(334, 14));
  EXPECT_EQ(form->Extracted->text(), "") << "nothing counted before a run";
  EXPECT_EQ(form->SaveLog->geometry(), QRect(506, 10, 105, 19));
  EXPECT_EQ(form->SaveLog->text(), "Save results");
  EXPECT_EQ(form->Stop->geometry(), QRect(612, 10, 71, 19));
  EXPECT_EQ(form->Stop->text(), "Stop");
  EXPECT_EQ(form->Progress->geometry(), QRect(12, 32, 671, 13));
  EXPECT_EQ(form->Total->geometry(), QRect(12, 48, 671, 13));
  for (QProgressBar* bar : {form->Progress, form->Total}) {
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
  }
  EXPECT_FALSE(form->DirForm->isVisible());
}

TEST_F(MainFormTest, StatusControlsReportAsTheRunSetsThem) {
  app::QtStatusSurface& status = form->Status();
  EXPECT_EQ(status.ResultCount(), 0);
  status.AddResult("one");
  status.AddResult("two");
  EXPECT_EQ(status.ResultCount(), 2);
  // Result lines are joined by "\n" in the pane.
  EXPECT_EQ(form->Results->toPlainText(), "one\ntwo");
  status.ClearResults();
  EXPECT_EQ(status.ResultCount(), 0);

  status.SetCurrentMessage("Processing a.wga...");
  EXPECT_EQ(form->CurrentMessage->text(), "Processing a.wga...");
  status.SetExtracted("", 0);
  EXPECT_EQ(form->Extracted->text(), "");

  // File progress from the session drives the Progress bar.
  form->Session().OnFileProgress(40);
  EXPECT_EQ(form->Progress->value(), 40);
  status.SetTotalMax(100);
  status.SetTotal(66);
  EXPECT_EQ(form->Total->value(), 66);

  form->show();
  status.SetStopEnabled(true);
  EXPECT_TRUE(form->Stop->isEnabled());
  // A click on Stop both records the request and disables the button.
  QTest::mouseClick(form->Stop, Qt::LeftButton);
  EXPECT_TRUE(status.StopRequested());
  EXPECT_FALSE(form->Stop->isEnabled());
  status.ClearStopRequest();
  EXPECT_FALSE(status.StopRequested());
}

}  // namespace
}  // namespace quorrin::test
