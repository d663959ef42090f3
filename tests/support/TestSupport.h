#pragma once
// Fakes of the front end, and the file helpers, shared by the test programs.
#include <functional>
#include <string>
#include <vector>

#include "session/StatusSurface.h"
#include "support/TestFiles.h"

namespace quorrin::test {

// Records everything the run reports. progress_hook runs at every SetProgress, standing in for
// what the user does while the bar moves (a Stop, say).
class FakeStatus : public StatusSurface {
 public:
  void SetCurrentMessage(const std::string& caption) override { messages.push_back(caption); }
  void SetProgress(int position) override {
    progress = position;
    ++progress_reports;
    if (progress_hook) progress_hook();
  }
  int Progress() const override { return progress; }
  void SetTotalMax(int maximum) override { total_max = maximum; }
  void SetTotal(int position) override { totals.push_back(position); }
  void AddResult(const std::string& line) override { results.push_back(line); }

  std::vector<std::string> messages;
  std::vector<int> totals;
  std::vector<std::string> results;
  int progress = 0;
  int total_max = 0;
  int progress_reports = 0;
  std::function<void()> progress_hook;
};

}  // namespace quorrin::test
