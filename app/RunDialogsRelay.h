#pragma once
// The run's dialogs as the window hands them on: the target chooser goes straight through,
// while the box that closes a run is held back, so that the window can add where the output
// went and offer to open it.
#include <optional>
#include <string>

#include "FormDialogs.h"
#include "session/RunDialogs.h"

namespace quorrin::app {

class TRunDialogsRelay : public RunDialogs {
 public:
  explicit TRunDialogsRelay(TFormDialogs& dialogs) : dialogs_(dialogs) {}

  std::optional<std::string> ChooseTargetDirectory(const std::string& start_dir) override {
    std::optional<std::string> chosen = dialogs_.ChooseTargetDirectory(start_dir);
    target_chosen_ = chosen.has_value();
    return chosen;
  }

  void ShowInformation(const std::string& text, const std::string& title) override {
    if (!holding_) {
      dialogs_.ShowInformation(text, title);
      return;
    }
    held_text_ = text;
    held_title_ = title;
  }

  // From here on boxes wait for Release.
  void Hold() {
    holding_ = true;
    target_chosen_ = false;
    held_text_.reset();
  }
  // The box held back, if any; boxes show at once again.
  std::optional<std::string> Release() {
    holding_ = false;
    return std::exchange(held_text_, std::nullopt);
  }
  const std::string& HeldTitle() const { return held_title_; }
  // Whether the user chose a target since Hold: only then did the run write anything.
  bool TargetChosen() const { return target_chosen_; }

 private:
  TFormDialogs& dialogs_;
  bool holding_ = false;
  bool target_chosen_ = false;
  std::optional<std::string> held_text_;
  std::string held_title_;
};

}  // namespace quorrin::app
