#pragma once
// The status surface of the command line: result lines on standard output as they come,
// and a one-line progress display on standard error when that is a terminal. Quiet, it prints
// only the lines that tell why something was left out. The progress line is drawn again whenever
// the caption or a bar moves.
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "session/StatusSurface.h"

namespace quorrin::cli {

class ConsoleStatus : public StatusSurface {
 public:
  ConsoleStatus(std::ostream& out, std::ostream& err, bool draw_progress, bool quiet = false);
  ~ConsoleStatus() override;

  // The job item about to be processed and its size in bytes (0: unknown, no rate shown).
  void StartItem(const std::string& path, std::uintmax_t size);

  void SetCurrentMessage(const std::string& caption) override;
  void SetProgress(int position) override;
  int Progress() const override { return progress_; }
  void SetTotalMax(int maximum) override;
  void SetTotal(int position) override;
  void AddResult(const std::string& line) override;
  void AddLeftOut(const std::string& line) override;
  // The result lines reported so far, printed or not.
  int ResultCount() const { return result_count_; }

  // The message of an error that ended the run, on a line of its own: the progress display
  // is erased first so that none of it stays behind the message.
  void ReportError(const std::string& message);

 protected:
  virtual std::chrono::steady_clock::time_point Now() const {
    return std::chrono::steady_clock::now();
  }

 private:
  void Print(const std::string& line);
  void Draw();
  void Erase();

  std::ostream& out_;
  std::ostream& err_;
  bool draw_progress_;
  bool quiet_;
  std::string message_;
  std::string item_;
  std::uintmax_t item_size_ = 0;
  std::chrono::steady_clock::time_point item_start_;
  int progress_ = 0;
  int total_ = 0;
  int total_max_ = 100;
  int result_count_ = 0;
  std::size_t drawn_width_ = 0;
};

}  // namespace quorrin::cli
