#pragma once
// The status controls of the main window as the run and the handlers see them.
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
  void ClearResults() override;
  int ResultCount() const override;
  void SetExtracted(const std::string& caption, int tag) override;
  void SetStopEnabled(bool enabled) override;
  void SetSaveLogEnabled(bool enabled) override;
  void FocusResults() override;
  bool StopRequested() const override { return stop_tag_ != 0; }
  void ClearStopRequest() override { stop_tag_ = 0; }
  void PumpMessages() override;

  // The Stop button's click: records the request and disables the button.
  void RequestStop();
  int StopTag() const { return stop_tag_; }
  int ExtractedTag() const { return extracted_tag_; }

 private:
  StatusControls c_;
  int stop_tag_ = 0;
  int extracted_tag_ = 0;
};

// The lines of the results pane; an empty pane has none.
QStringList ResultLines(const QPlainTextEdit& results);

}  // namespace quorrin::app
