#pragma once
// Every dialog and message box the main window and the directory dialog open. The window
// uses the Qt implementation; tests put a fake in its place.
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "jobs/UndoKeep.h"

namespace quorrin::app {

class TDirForm;

struct SelectedFiles {
  std::vector<std::string> files;  // full paths, in the order the dialog gives them
  int filter_index = 1;            // the chosen filter, counted from 1
};

// A translation catalogue to write or read, and the code page of the game's texts.
struct CatalogueChoice {
  std::string path;
  std::string encoding;
};

// What "Make patch…" writes: the patch file, the title and notes players see, and the game
// folder the patch's paths are relative to (empty: the deepest folder holding every changed file).
struct PatchMaking {
  std::string out;
  std::string title;
  std::string notes;
  std::string game_dir;
};

class TFormDialogs {
 public:
  virtual ~TFormDialogs() = default;

  // SelectLog: open files of the types in filter_text, starting at filter filter_index, in a
  // dialog titled by what the files are for ("Add files", "Browse pack").
  virtual std::optional<SelectedFiles> SelectLog(const std::string& title,
                                                 const std::string& filter_text,
                                                 int filter_index) = 0;
  // SaveLST and SaveRes: the chosen file, with the default extension added when it had none.
  virtual std::optional<std::string> SaveLST() = 0;
  virtual std::optional<std::string> SaveRes() = 0;

  // The directory chooser, titled with what the folder is for; a confirmed name that does not
  // exist yet is returned as typed.
  virtual std::optional<std::string> ChooseDirectory(const std::string& start_dir,
                                                     const std::string& title) = 0;

  // The catalogue dialog of "Export for translation…" (for_export) and "Import
  // translations...", filled with the last choice.
  virtual std::optional<CatalogueChoice> ChooseCatalogue(bool for_export,
                                                         const CatalogueChoice& last) = 0;

  // The dialog of "Make patch…", filled with the proposal; nullopt when cancelled.
  virtual std::optional<PatchMaking> ChoosePatchToMake(const PatchMaking& proposed) = 0;

  // The dialog of "Apply patch…": shows the patch's info and asks for the game folder,
  // starting at game_dir; the chosen folder, or nullopt when cancelled.
  virtual std::optional<std::string> ChoosePatchGame(const std::string& patch_path,
                                                     const std::string& info_text,
                                                     const std::string& game_dir) = 0;

  // Shows the directory dialog modally; true when it closed with OK.
  virtual bool RunDirForm(TDirForm& form) = 0;

  // An information box with a single OK button.
  virtual void ShowInformation(const std::string& text, const std::string& title) = 0;
  // The same box under a warning icon: a run that left something out.
  virtual void ShowWarning(const std::string& text, const std::string& title) = 0;

  // The error display: an error that ended an action, under the action's title.
  virtual void ShowError(const std::string& text, const std::string& title) = 0;

  // A yes-or-no question; true for yes.
  virtual bool Confirm(const std::string& text, const std::string& title) = 0;

  // The box that ends a run which wrote into a target folder: OK, or "Open target folder"
  // (then true); under a warning icon when the run left something out.
  virtual bool ShowRunCompletion(const std::string& text, const std::string& title,
                                 bool warning) = 0;

  // The undo records dialog of target (records newest first): how many of the newest records
  // to keep, when the user asks to forget the older ones.
  virtual std::optional<std::size_t> ChooseUndoRecordsToKeep(
      const std::string& target, const std::vector<UndoRecordInfo>& records) = 0;

  // Shows a folder in the desktop's file manager.
  virtual void OpenFolder(const std::string& dir) = 0;

  // The window that dialogs and boxes open over, centred on it.
  void SetOwner(QWidget* owner) { owner_ = owner; }
  QWidget* Owner() const { return owner_; }

 protected:
  QPointer<QWidget> owner_;
};

// Dialogs and boxes open over window while this lives (another window of the program shares
// the main window's dialogs), then over the window they had before.
class TDialogsOver {
 public:
  TDialogsOver(TFormDialogs& dialogs, QWidget* window)
      : dialogs_(dialogs), before_(dialogs.Owner()) {
    dialogs_.SetOwner(window);
  }
  ~TDialogsOver() { dialogs_.SetOwner(before_); }
  TDialogsOver(const TDialogsOver&) = delete;
  TDialogsOver& operator=(const TDialogsOver&) = delete;

 private:
  TFormDialogs& dialogs_;
  QPointer<QWidget> before_;
};

}  // namespace quorrin::app
