#pragma once
// Fakes of the front end, and the file helpers, shared by the test programs.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "session/RunDialogs.h"
#include "session/StatusSurface.h"
#include "support/TestFiles.h"

namespace quorrin::test {

// Records everything the run reports. pump_hook runs at every PumpMessages, standing in for
// the user's clicks handled at that point.
class FakeStatus : public StatusSurface {
 public:
  void SetCurrentMessage(const std::string& caption) override { messages.push_back(caption); }
  void SetProgress(int position) override { progress = position; }
  int Progress() const override { return progress; }
  void SetTotalMax(int maximum) override { total_max = maximum; }
  void SetTotal(int position) override { totals.push_back(position); }
  void AddResult(const std::string& line) override { results.push_back(line); }
  void ClearResults() override { results.clear(); }
  int ResultCount() const override { return static_cast<int>(results.size()); }
  void SetExtracted(const std::string& caption, int tag) override {
    extracted_caption = caption;
    extracted_tag = tag;
  }
  void SetStopEnabled(bool enabled) override { stop_enabled = enabled; }
  void SetSaveLogEnabled(bool enabled) override { save_log_enabled = enabled; }
  bool StopRequested() const override { return stop_requested; }
  void ClearStopRequest() override { stop_requested = false; }
  void PumpMessages() override {
    ++pumps;
    if (pump_hook) pump_hook();
  }

  std::vector<std::string> messages;
  std::vector<int> totals;
  std::vector<std::string> results;
  std::string extracted_caption = "Extracted: 0";
  int extracted_tag = 0;
  int progress = 0;
  int total_max = 0;
  int pumps = 0;
  bool stop_enabled = false;
  bool save_log_enabled = false;
  bool stop_requested = false;
  std::function<void()> pump_hook;
};

class FakeDialogs : public RunDialogs {
 public:
  std::optional<std::string> ChooseTargetDirectory(const std::string& start_dir) override {
    chooser_starts.push_back(start_dir);
    return target;
  }
  void ShowInformation(const std::string& text, const std::string& title) override {
    boxes.push_back(title + "|" + text);
  }

  std::optional<std::string> target;  // nullopt: the user cancels
  std::vector<std::string> chooser_starts;
  std::vector<std::string> boxes;
};

}  // namespace quorrin::test
