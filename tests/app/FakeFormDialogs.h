#pragma once
// Answers the window's dialogs the way a test scripts them, and records what was asked.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FormDialogs.h"
#include "TDirForm.h"

namespace quorrin::test {

class FakeFormDialogs : public app::TFormDialogs {
 public:
  enum class Icon { Information, Warning };

  std::optional<app::SelectedFiles> SelectLog(const std::string& title,
                                              const std::string& filter_text,
                                              int filter_index) override {
    select_titles.push_back(title);
    select_filters.push_back(filter_text);
    select_indexes.push_back(filter_index);
    if (select_answers.empty()) return std::nullopt;
    auto answer = select_answers.front();
    select_answers.pop_front();
    return answer;
  }
  std::optional<std::string> SaveLST() override { return save_lst; }
  std::optional<std::string> SaveRes() override { return save_res; }
  std::optional<std::string> ChooseDirectory(const std::string& start_dir,
                                             const std::string& title) override {
    chooser_starts.push_back(start_dir);
    chooser_titles.push_back(title);
    if (on_choose) on_choose();
    return directory;
  }
  std::optional<app::CatalogueChoice> ChooseCatalogue(bool for_export,
                                                      const app::CatalogueChoice& last) override {
    catalogue_asks.push_back({for_export, last});
    return catalogue;
  }
  std::optional<app::PatchMaking> ChoosePatchToMake(const app::PatchMaking& proposed) override {
    patch_proposals.push_back(proposed);
    return patch_making;
  }
  std::optional<std::string> ChoosePatchGame(const std::string& patch_path,
                                             const std::string& info_text,
                                             const std::string& game_dir) override {
    patch_games_asked.push_back({patch_path, info_text, game_dir});
    return patch_game;
  }
  bool RunDirForm(app::TDirForm& form) override {
    ++dir_form_shows;
    return dir_form ? dir_form(form) : false;
  }
  void ShowInformation(const std::string& text, const std::string& title) override {
    Box(text, title, Icon::Information);
  }
  void ShowWarning(const std::string& text, const std::string& title) override {
    Box(text, title, Icon::Warning);
  }
  void ShowError(const std::string& text, const std::string& title) override {
    errors.push_back(text);
    error_titles.push_back(title);
    owners.push_back(Owner());
  }
  bool Confirm(const std::string& text, const std::string& title) override {
    questions.push_back(title + "|" + text);
    return confirm;
  }
  bool ShowRunCompletion(const std::string& text, const std::string& title, bool warning) override {
    Box(text, title, warning ? Icon::Warning : Icon::Information);
    completion_boxes.push_back(title + "|" + text);
    return open_target;
  }
  void OpenFolder(const std::string& dir) override { opened_folders.push_back(dir); }
  std::optional<std::size_t> ChooseUndoRecordsToKeep(
      const std::string& target, const std::vector<UndoRecordInfo>& records) override {
    undo_record_lists.push_back({target, records});
    return keep_answer;
  }

  void Box(const std::string& text, const std::string& title, Icon icon) {
    boxes.push_back(title + "|" + text);
    box_icons.push_back(icon);
    owners.push_back(Owner());
    if (on_information) on_information();
  }

  // Adds the files with the open dialog's filter at filter_index (from 1).
  void WillSelect(std::vector<std::string> files, int filter_index) {
    select_answers.push_back(app::SelectedFiles{std::move(files), filter_index});
  }
  void WillCancelSelect() { select_answers.push_back(std::nullopt); }

  std::deque<std::optional<app::SelectedFiles>> select_answers;
  std::vector<std::string> select_filters;
  std::vector<std::string> select_titles;
  std::vector<int> select_indexes;
  std::optional<std::string> save_lst;
  std::optional<std::string> save_res;
  std::optional<std::string> directory;  // nullopt: the chooser is cancelled
  std::function<void()> on_choose;
  std::vector<std::string> chooser_starts;
  std::vector<std::string> chooser_titles;
  std::function<bool(app::TDirForm&)> dir_form;  // unset: the dialog is cancelled
  int dir_form_shows = 0;
  std::vector<std::string> boxes;
  std::vector<Icon> box_icons;  // beside boxes, in turn
  std::function<void()> on_information;
  std::vector<std::string> errors;
  std::vector<std::string> error_titles;  // beside errors, one each
  std::vector<QWidget*> owners;           // the window each box and error opened over, in turn
  std::vector<std::string> questions;
  bool confirm = false;                       // the answer to every question
  std::vector<std::string> completion_boxes;  // also in boxes
  bool open_target = false;                   // the completion box's answer: "Open target folder"
  std::vector<std::string> opened_folders;
  struct UndoRecordList {
    std::string target;
    std::vector<UndoRecordInfo> records;
  };
  std::vector<UndoRecordList> undo_record_lists;
  std::optional<std::size_t> keep_answer;         // nullopt: the undo records dialog is closed
  std::optional<app::CatalogueChoice> catalogue;  // nullopt: the catalogue dialog is cancelled
  struct CatalogueAsk {
    bool for_export;
    app::CatalogueChoice last;
  };
  std::vector<CatalogueAsk> catalogue_asks;
  std::optional<app::PatchMaking> patch_making;  // nullopt: "Make patch…" is cancelled
  std::vector<app::PatchMaking> patch_proposals;
  std::optional<std::string> patch_game;  // nullopt: "Apply patch…" is cancelled
  struct PatchGameAsk {
    std::string patch_path;
    std::string info_text;
    std::string game_dir;
  };
  std::vector<PatchGameAsk> patch_games_asked;
};

// Fills the directory dialog as a user would: shows it, types the directory, picks the
// file type at position type_index and presses Ok.
inline std::function<bool(app::TDirForm&)> ScanWith(const std::string& dir, int type_index) {
  return [dir, type_index](app::TDirForm& form) {
    form.show();
    form.ScanDir->setText(QString::fromLocal8Bit(dir.c_str()));
    form.Filter->setCurrentIndex(type_index);
    form.FilterChange();
    const bool ok = form.BOk->isEnabled();
    form.hide();
    return ok;
  };
}

}  // namespace quorrin::test
