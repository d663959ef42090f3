#pragma once
// The main window: the job list, the buttons that fill, edit, save and run it, the results
// pane and the status controls of the run.
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "FormDialogs.h"
#include "JobListView.h"
#include "QtStatusSurface.h"
#include "RunThread.h"
#include "TDirForm.h"
#include "jobs/ProcessingRun.h"
#include "session/JobSession.h"

namespace quorrin::app {

class QtFormDialogs;
class TPackBrowser;

class TMainForm : public QWidget {
  Q_OBJECT
 public:
  // Without dialogs given, the window shows Qt's own; tests pass a fake (kept by the caller).
  // Job items go to dispatch, their handlers unless the caller passes another; it is called
  // on the run's thread.
  explicit TMainForm(TFormDialogs* dialogs = nullptr, JobDispatch dispatch = DispatchJob,
                     QWidget* parent = nullptr);
  ~TMainForm() override;

  // The job list and the inputs of the next run, and the outcome of the last one.
  JobSession& Session() { return *session_; }
  QtStatusSurface& Status() { return *status_; }
  TJobListModel& JobListModel() { return *job_list_model_; }
  bool Running() const { return running_; }

  // SelectLog's filter text and the filter the user chose last (counted from 1).
  std::string SelectLogFilter;
  int SelectLogFilterIndex = 1;

  QToolBar* ToolBar1;
  QToolButton* BAddLog;
  QToolButton* ProcessDir;
  QToolButton* BSaveList;
  QToolButton* BRemLog;
  QToolButton* BClearAll;
  QToolButton* BProcess;
  QToolButton* BExit;
  QToolButton* BUndo;
  // Beside BUndo: the total size of the undo records of the target; opens their dialog.
  QToolButton* BUndoRecords;
  QToolButton* BCheck;
  QToolButton* BGrow;  // checkable: edited pack entries that grow are moved to the pack's end
  QToolButton* BExportPo;
  QToolButton* BImportPo;
  QToolButton* BBrowse;  // opens a pack in the browser
  QToolButton* BMakePatch;
  QToolButton* BApplyPatch;
  TJobListView* LogList;
  QPlainTextEdit* Results;
  QGroupBox* GroupBox1;
  QLabel* CurrentMessage;
  QLabel* Extracted;
  QPushButton* SaveLog;
  QPushButton* Stop;
  QProgressBar* Progress;
  QProgressBar* Total;
  TDirForm* DirForm;
  // Shows the folder the last extraction wrote into; in the results pane's menu.
  QAction* OpenTarget;

  // A list longer than this is cleared only once the user confirmed.
  static constexpr std::size_t kClearWithoutAsking = 5;

 public slots:
  void BAddLogClick();
  void BRemLogClick();
  void BClearAllClick();
  void BSaveListClick();
  void BProcessClick();
  void ProcessDirClick();
  void SaveLogClick();
  void StopClick();
  void BExitClick();
  // Puts back the game files as they were before the last insertion run, once confirmed.
  void BUndoClick();
  // Lists the undo records of the target and forgets all but the newest, as the user chooses.
  void BUndoRecordsClick();
  // Checks the logs of the job list as an insertion run would read them; writes nothing.
  void BCheckClick();
  void BGrowToggled(bool on);
  // The texts of the logs in the job list to a PO catalogue, and translations back from one
  // into their dumps and pools (the game files change only when the logs are processed).
  void BExportPoClick();
  void BImportPoClick();
  // Files dropped onto the job list: added as if picked with the file type of their extension.
  void AddDroppedFiles(const QStringList& paths);
  void OpenTargetFolder();
  // The pack current in the job list, or one chosen in the open dialog, in a browser window.
  void BBrowseClick();
  // "Make patch…": the game files the insertion runs of the logs in the job list changed, as a
  // patch file with the title and notes of the dialog.
  void BMakePatchClick();
  // "Apply patch…": a patch chosen in the open dialog, then ApplyPatchFile.
  void BApplyPatchClick();
  // Shows the patch's info, asks for the game folder and applies the patch there, under an
  // undo record that "Undo last insertion" on that folder takes off again.
  void ApplyPatchFile(const std::string& patch_path);
  // Files given on the command line: a patch opens the apply dialog, other files fill the
  // job list as if dropped onto it.
  void OpenFiles(const QStringList& paths);
  // A browser window of the pack; nullptr, after telling the user, when it cannot be read.
  TPackBrowser* OpenBrowser(const std::string& pack_path);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildToolBar();
  void BuildStatusGroup();
  void BuildShortcuts();
  void ScanChosenDirectory();
  // The status line tells what the job list holds while no run uses it.
  void UpdateListCaption();
  // Asks before files of another kind replace the list; true to go on.
  bool MayReplaceList(TJobKind kind, const SelectedFiles& selected);
  // The open dialog's filter starts at the kind the list holds.
  void FilterFollowsList();
  // An error ended a run: the status controls are reset and the error joins the results.
  void ShowRunError(const std::string& error, const char* title);
  // The title of the boxes of a run of the list: "Put back" or "Extraction".
  const char* RunTitle() const;
  // Every input of the list opens for reading; else the ones that do not are marked in the
  // list, named with the system's reason followed by nothing_done, and the run does not start.
  bool InputsReadable(const std::string& nothing_done, const char* title);
  // A run has ended on its thread: its outcome is shown, and the window is given back.
  void FinishRun();
  // The end of a patch or an undo on the run's thread: the window is free again, and a patch
  // opened meanwhile is applied next.
  void EndPatchWork();
  // The run's closing box, with what it wrote and where, and the offer to open the target.
  void ShowCompletion(const RunOutcome& outcome);
  // Steps of adding files once the user confirmed; false when an error ended them.
  bool AddSelection(const SelectedFiles& selected);
  void SetEditButtons(bool enabled);  // BRemLog, BProcess, BSaveList
  // Save results is on whenever the results pane holds text and no run goes on.
  void UpdateSaveResults();
  // BUndoRecords shows the size of the undo records of target (when empty, of the last
  // target of the session or of the dialogs).
  void ShowUndoSize(const std::string& target = {});
  // Keeps the list and the run buttons still while a run goes on, and gives them back after.
  void LockForRun(bool on);
  void EnableListButtonsIfItems();  // the four list buttons, when the list has items
  template <typename Step>
  bool ShowingErrors(const char* title, Step step);
  template <typename Step>
  void ReportingErrors(const char* title, Step step);
  // The logs of the job list, or nothing after telling the user what to add.
  bool HoldsLogs(const std::string& purpose, const std::string& title);
  std::optional<CatalogueChoice> ChooseCatalogue(bool for_export);

  std::unique_ptr<QtFormDialogs> own_dialogs_;
  TFormDialogs& dialogs_;
  std::unique_ptr<QtStatusSurface> status_;
  std::unique_ptr<JobSession> session_;
  JobDispatch dispatch_;
  RunOutcome run_outcome_;  // written on the run's thread, read once it has ended
  // Declared after what its run uses, so that a run still going on ends first.
  std::unique_ptr<TRunThread> run_;
  TJobListModel* job_list_model_ = nullptr;
  bool running_ = false;
  bool close_after_run_ = false;
  static constexpr std::size_t kLockedButtons = 6;
  bool locked_for_run_[kLockedButtons] = {};  // their state before the run
  CatalogueChoice last_catalogue_;
  std::string catalogue_logs_;  // the first log of the list last_catalogue_ was chosen for
  std::string last_target_;
  std::string undo_target_;  // whose undo records BUndoRecords shows
  // The game folder the last patch was applied to, until the next run: Undo's target then.
  std::string patched_game_;
  std::string last_patch_out_;
  // What a patch or an undo on the run's thread gives back: its text for the box, or its error.
  std::string patch_done_;
  std::string patch_error_;
  // Patches opened while another run went on, applied in turn after it.
  std::deque<std::string> pending_patches_;
};

}  // namespace quorrin::app
