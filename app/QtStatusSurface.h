#pragma once
// The status controls of a window as a run reports to them, and the window's own use of them:
// the Stop and Save results buttons, the Extracted label and the Stop button's flag. Everything
// here is called on the window's thread; a run on its thread reaches it through TRunThread.
#include <atomic>
#include <string>
#include <vector>

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "session/StatusSurface.h"

namespace quorrin::app {

struct StatusControls {
  QLabel* current_message = nullptr;
  QProgressBar* progress = nullptr;
  QProgressBar* total = nullptr;
  QPlainTextEdit* results = nullptr;
  QLabel* extracted = nullptr;
  QPushButton* stop = nullptr;
  QPushButton* save_log = nullptr;
};

class QtStatusSurface : public StatusSurface {
 public:
  explicit QtStatusSurface(const StatusControls& controls) : c_(controls) {}

  void SetCurrentMessage(const std::string& caption) override;
  void SetProgress(int position) override;
  int Progress() const override;
  void SetTotalMax(int maximum) override;
  void SetTotal(int position) override;
  void AddResult(const std::string& line) override;
  void AddLeftOut(const std::string& line) override;
  // The left-out lines since the results were last cleared.
  const std::vector<std::string>& LeftOutLines() const { return left_out_; }

  void ClearResults();
  int ResultCount() const;
  // The "Extracted" label: its caption and its integer tag.
  void SetExtracted(const std::string& caption, int tag);
  void SetStopEnabled(bool enabled);
  void SetSaveLogEnabled(bool enabled);
  void FocusResults();

  // The Stop button's click: sets the flag the run watches and disables the button.
  void RequestStop();
  // The flag alone, for when the button may be gone already.
  void RaiseStopFlag() { stop_ = true; }
  bool StopRequested() const { return stop_; }
  void ClearStopRequest() { stop_ = false; }
  // The run's stop flag: read on the run's thread.
  const std::atomic<bool>& StopFlag() const { return stop_; }
  int StopTag() const { return stop_ ? 1 : 0; }
  int ExtractedTag() const { return extracted_tag_; }

 private:
  StatusControls c_;
  std::atomic<bool> stop_{false};
  int extracted_tag_ = 0;
  std::vector<std::string> left_out_;
};

// The lines of the results pane; an empty pane has none.
QStringList ResultLines(const QPlainTextEdit& results);

}  // namespace quorrin::app
