/*
 * Carries out QtFormDialogs's requests with Qt dialogs and message boxes, each run modally over
 * owner_ and answering with std::nullopt or false when the user cancels. Text crosses between the
 * byte strings of the rest of the program and QString through FromBytes and ToBytes, and chosen
 * paths come back with native separators. The file dialogs are built by separate functions
 * (MakeSelectLog, MakeSaveLST, MakeSaveRes) before they are shown, and filter indices exchanged
 * with callers count from 1.
 */
#include "QtFormDialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "CatalogueDialog.h"
#include "DirectoryChooser.h"
#include "FilterText.h"
#include "PatchDialogs.h"
#include "QtText.h"
#include "TDirForm.h"
#include "UndoRecordsDialog.h"

namespace quorrin::app {

QStringList QtNameFilters(const std::string& filter_text) {
  QStringList filters;
  for (const auto& [description, mask] : FilterPairs(filter_text)) {
    QString filter = FromBytes(description);
    // Qt separates the patterns in a filter by spaces, so the mask's semicolons become spaces: the
    // pair "Logs" and "*.log;*.txt" gives "Logs (*.log *.txt)", while a description already
    // reading "Logs (*.log *.txt)" is left as it is.
    const QString patterns = FromBytes(mask).replace(';', ' ');
    // Qt takes the patterns from the parentheses; descriptions that show them already keep
    // their text unchanged.
    if (!filter.contains("(" + patterns + ")")) filter += " (" + patterns + ")";
    filters << filter;
  }
  return filters;
}

std::unique_ptr<QFileDialog> MakeSelectLog(QWidget* owner, const std::string& title,
                                           const std::string& filter_text, int filter_index) {
  auto dialog = std::make_unique<QFileDialog>(owner, FromBytes(title));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // Several existing files can be chosen at once.
  dialog->setFileMode(QFileDialog::ExistingFiles);
  const QStringList filters = QtNameFilters(filter_text);
  dialog->setNameFilters(filters);
  // The index counts from 1; one that is out of range leaves Qt's own first filter selected.
  if (filter_index >= 1 && filter_index <= filters.size())
    dialog->selectNameFilter(filters[filter_index - 1]);
  return dialog;
}

namespace {

std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* owner, const QString& title,
                                            const QString& filter, const QString& suffix,
                                            bool resizable) {
  auto dialog = std::make_unique<QFileDialog>(owner, title);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(filter);
  dialog->setDefaultSuffix(suffix);
  // Of the two save dialogs, only the job-list one gets a size grip.
  dialog->setSizeGripEnabled(resizable);
  return dialog;
}

std::optional<std::string> ChosenFile(QFileDialog& dialog) {
  // Only the first selected file is returned; a cancel or an empty selection gives std::nullopt.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ToBytes(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

}  // namespace

std::unique_ptr<QFileDialog> MakeSaveLST(QWidget* owner) {
  return MakeSaveDialog(owner, QObject::tr("Save job list"), "Project list files (*.lst)", "lst",
                        true);
}

std::unique_ptr<QFileDialog> MakeSaveRes(QWidget* owner) {
  return MakeSaveDialog(owner, QObject::tr("Save results"), "Text files (*.txt)", "txt", false);
}

std::optional<SelectedFiles> QtFormDialogs::SelectLog(const std::string& title,
                                                      const std::string& filter_text,
                                                      int filter_index) {
  const auto dialog = MakeSelectLog(owner_, title, filter_text, filter_index);
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  SelectedFiles selected;
  // The chosen filter is turned back into a 1-based index; if it cannot be found among the
  // filters, the caller's index is returned unchanged.
  const auto chosen_filter = dialog->nameFilters().indexOf(dialog->selectedNameFilter());
  selected.filter_index = chosen_filter >= 0 ? static_cast<int>(chosen_filter) + 1 : filter_index;
  for (const QString& file : dialog->selectedFiles())
    selected.files.push_back(ToBytes(QDir::toNativeSeparators(file)));
  // Accepting with no files counts as a cancel.
  if (selected.files.empty()) return std::nullopt;
  return selected;
}

std::optional<std::string> QtFormDialogs::SaveLST() {
  return ChosenFile(*MakeSaveLST(owner_));
}

std::optional<std::string> QtFormDialogs::SaveRes() {
  return ChosenFile(*MakeSaveRes(owner_));
}

std::optional<std::string> QtFormDialogs::ChooseDirectory(const std::string& start_dir,
                                                          const std::string& title) {
  TDirectoryChooser chooser(FromBytes(start_dir), owner_);
  chooser.setWindowTitle(FromBytes(title));
  if (chooser.exec() != QDialog::Accepted) return std::nullopt;
  // The chooser's answer is given back with native separators, as the file dialogs' answers are.
  return ToBytes(QDir::toNativeSeparators(chooser.Chosen()));
}

std::optional<CatalogueChoice> QtFormDialogs::ChooseCatalogue(bool for_export,
                                                              const CatalogueChoice& last) {
  TCatalogueDialog dialog(for_export, last, owner_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}

std::optional<PatchMaking> QtFormDialogs::ChoosePatchToMake(const PatchMaking& proposed) {
  TMakePatchDialog dialog(proposed, owner_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}

std::optional<std::string> QtFormDialogs::ChoosePatchGame(const std::string& patch_path,
                                                          const std::string& info_text,
                                                          const std::string& game_dir) {
  TApplyPatchDialog dialog(patch_path, info_text, game_dir, owner_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.GameFolder();
}

bool QtFormDialogs::RunDirForm(TDirForm& form) {
  return form.exec() == QDialog::Accepted;
}

void QtFormDialogs::ShowInformation(const std::string& text, const std::string& title) {
  QMessageBox::information(owner_, FromBytes(title), FromBytes(text), QMessageBox::Ok);
}

void QtFormDialogs::ShowWarning(const std::string& text, const std::string& title) {
  QMessageBox::warning(owner_, FromBytes(title), FromBytes(text), QMessageBox::Ok);
}

bool QtFormDialogs::Confirm(const std::string& text, const std::string& title) {
  // No is the default button, so pressing Enter does not confirm.
  return QMessageBox::question(owner_, FromBytes(title), FromBytes(text),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

bool QtFormDialogs::ShowRunCompletion(const std::string& text, const std::string& title,
                                      bool warning) {
  QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Information, FromBytes(title),
                  FromBytes(text), QMessageBox::Ok, owner_);
  // An extra action button sits beside Ok; the result is true only when the box was closed through
  // that button.
  QPushButton* open = box.addButton(QObject::tr("Open target folder"), QMessageBox::ActionRole);
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
  // Any other way of closing the box, Ok included, gives false.
  return box.clickedButton() == open;
}

std::optional<std::size_t> QtFormDialogs::ChooseUndoRecordsToKeep(
    const std::string& target, const std::vector<UndoRecordInfo>& records) {
  TUndoRecordsDialog dialog(target, records, owner_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Keep();
}

void QtFormDialogs::OpenFolder(const std::string& dir) {
  ShowFolder(dir, owner_, OpenFolderWith);
}

void QtFormDialogs::ShowError(const std::string& text, const std::string& title) {
  QMessageBox::critical(owner_, FromBytes(title), FromBytes(text), QMessageBox::Ok);
}

}  // namespace quorrin::app
