#pragma once
// The choices the processing run asks of the user.
#include <optional>
#include <string>

namespace quorrin {

class RunDialogs {
 public:
  virtual ~RunDialogs() = default;

  // Directory chooser starting at start_dir. A name that does not exist yet is confirmed
  // with the user ("create it?") inside the chooser; the run then creates it. nullopt on cancel.
  virtual std::optional<std::string> ChooseTargetDirectory(const std::string& start_dir) = 0;

  // An information box with a single OK button.
  virtual void ShowInformation(const std::string& text, const std::string& title) = 0;
};

}  // namespace quorrin
