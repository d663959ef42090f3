#pragma once
// The dialogs and message boxes of the window, as Qt shows them.
#include <memory>

#include <QFileDialog>
#include <QWidget>

#include "FolderPathBox.h"
#include "FormDialogs.h"

namespace quorrin::app {

// Dialogs and boxes are owned by the window given to SetOwner.
class QtFormDialogs : public TFormDialogs {
 public:
  std::optional<SelectedFiles> SelectLog(const std::string& title, const std::string& filter_text,
                                         int filter_index) override;
  std::optional<std::string> SaveLST() override;
  std::optional<std::string> SaveRes() override;
  std::optional<std::string> ChooseDirectory(const std::string& start_dir,
                                             const std::string& title) override;
  std::optional<CatalogueChoice> ChooseCatalogue(bool for_export,
                                                 const CatalogueChoice& last) override;
  std::optional<PatchMaking> ChoosePatchToMake(const PatchMaking& proposed) override;
  std::optional<std::string> ChoosePatchGame(const std::string& patch_path,
                                             const std::string& info_text,
                                             const std::string& game_dir) override;
  bool RunDirForm(TDirForm& form) override;
  void ShowInformation(const std::string& text, const std::string& title) override;
  void ShowWarning(const std::string& text, const std::string& title) override;
  void ShowError(const std::string& text, const std::string& title) override;
  bool Confirm(const std::string& text, const std::string& title) override;
  bool ShowRunCompletion(const std::string& text, const std::string& title, bool warning) override;
  std::optional<std::size_t> ChooseUndoRecordsToKeep(
      const std::string& target, const std::vector<UndoRecordInfo>& records) override;
  // Through OpenFolderWith; where the desktop cannot show it, a box with the folder's path.
  void OpenFolder(const std::string& dir) override;

  // How folders are shown in the desktop's file manager.
  FolderOpener OpenFolderWith = OpenWithDesktop;
};

// The name filters of a Qt file dialog for a filter text of description|mask pairs.
QStringList QtNameFilters(const std::string& filter_text);

// The three file dialogs of the window, set up and not yet shown.
std::unique_ptr<QFileDialog> MakeSelectLog(QWidget* owner, const std::string& title,
                                           const std::string& filter_text, int filter_index);
std::unique_ptr<QFileDialog> MakeSaveLST(QWidget* owner);
std::unique_ptr<QFileDialog> MakeSaveRes(QWidget* owner);

}  // namespace quorrin::app
