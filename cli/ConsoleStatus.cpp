#include "ConsoleStatus.h"

#include <algorithm>

namespace quorrin::cli {

ConsoleStatus::ConsoleStatus(std::ostream& out, std::ostream& err, bool draw_progress)
    : out_(out), err_(err), draw_progress_(draw_progress) {}

ConsoleStatus::~ConsoleStatus() {
  Erase();
}

void ConsoleStatus::SetCurrentMessage(const std::string& caption) {
  if (caption == message_) return;
  message_ = caption;
  Draw();
}

void ConsoleStatus::SetProgress(int position) {
  progress_ = position;
}

void ConsoleStatus::SetTotalMax(int maximum) {
  total_max_ = std::max(maximum, 1);
}

void ConsoleStatus::SetTotal(int position) {
  total_ = position;
}

void ConsoleStatus::AddResult(const std::string& line) {
  ++result_count_;
  Erase();
  out_ << line << '\n' << std::flush;
  Draw();
}

void ConsoleStatus::ReportError(const std::string& message) {
  Erase();
  err_ << message << '\n' << std::flush;
}

void ConsoleStatus::Draw() {
  if (!draw_progress_) return;
  std::string text = message_ + "  file " + std::to_string(progress_) + "%  total " +
                     std::to_string(total_ * 100 / total_max_) + "%";
  if (text.size() > 78) text = "..." + text.substr(text.size() - 75);
  std::string pad(drawn_width_ > text.size() ? drawn_width_ - text.size() : 0, ' ');
  err_ << '\r' << text << pad << '\r' << std::flush;
  drawn_width_ = text.size();
}

void ConsoleStatus::Erase() {
  if (!draw_progress_ || drawn_width_ == 0) return;
  err_ << '\r' << std::string(drawn_width_, ' ') << '\r' << std::flush;
  drawn_width_ = 0;
}

}  // namespace quorrin::cli
