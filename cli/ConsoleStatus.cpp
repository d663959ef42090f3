/*
 * Implements the console status surface: result lines go to standard output, and a single progress
 * line on standard error is redrawn in place with carriage returns. Every printed line first
 * erases the progress line and then redraws it, so the two streams never mix on one row.
 * drawn_width_ records what is on screen, so that Erase and the padding in Draw clear exactly what
 * was drawn.
 */
#include "ConsoleStatus.h"

#include <algorithm>
#include <cstdio>

#include "common/PathText.h"

namespace quorrin::cli {

namespace {

// "512 B/s", "1.5 KiB/s", "12.0 MiB/s", "1.1 GiB/s".
std::string RateText(double bytes_per_second) {
  static constexpr const char* kUnits[] = {"B/s", "KiB/s", "MiB/s", "GiB/s"};
  std::size_t unit = 0;
  // Stops at GiB; for example 1536 bytes per second becomes "1.5 KiB/s".
  while (bytes_per_second >= 1024 && unit + 1 < std::size(kUnits)) {
    bytes_per_second /= 1024;
    ++unit;
  }
  char text[32];
  // Whole bytes are shown without a decimal.
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes_per_second,
                kUnits[unit]);
  return text;
}

}  // namespace

ConsoleStatus::ConsoleStatus(std::ostream& out, std::ostream& err, bool draw_progress, bool quiet)
    : out_(out), err_(err), draw_progress_(draw_progress), quiet_(quiet) {}

ConsoleStatus::~ConsoleStatus() {
  // Erasing here keeps a stale progress line from staying after the program ends.
  Erase();
}

void ConsoleStatus::StartItem(const std::string& path, std::uintmax_t size) {
  // Only the file name part is kept, to keep the line short.
  item_ = FileNamePart(path);
  item_size_ = size;
  item_start_ = Now();
  progress_ = 0;
  Draw();
}

void ConsoleStatus::SetCurrentMessage(const std::string& caption) {
  if (caption == message_) return;
  message_ = caption;
  // The run clears the caption when it ends: the line goes before its closing lines come.
  if (caption.empty()) {
    item_.clear();
    Erase();
    return;
  }
  Draw();
}

void ConsoleStatus::SetProgress(int position) {
  progress_ = position;
  Draw();
}

void ConsoleStatus::SetTotalMax(int maximum) {
  // At least 1, so the percentage in Draw never divides by zero.
  total_max_ = std::max(maximum, 1);
}

void ConsoleStatus::SetTotal(int position) {
  total_ = position;
  Draw();
}

void ConsoleStatus::AddResult(const std::string& line) {
  ++result_count_;
  if (!quiet_) Print(line);
}

void ConsoleStatus::AddLeftOut(const std::string& line) {
  // Left-out lines are printed even when quiet; both kinds are counted.
  ++result_count_;
  Print(line);
}

void ConsoleStatus::ReportError(const std::string& message) {
  Erase();
  err_ << message << '\n' << std::flush;
}

void ConsoleStatus::Print(const std::string& line) {
  Erase();
  out_ << line << '\n' << std::flush;
  Draw();
}

void ConsoleStatus::Draw() {
  if (!draw_progress_ || (message_.empty() && item_.empty())) return;
  // The caption names the file within the item (a game file of a log, say) when it differs.
  std::string text = message_.empty() ? item_ : message_;
  // When the caption does not already contain the item's name, both are shown, as "item: caption".
  if (!item_.empty() && !message_.empty() && message_.find(item_) == std::string::npos)
    text = item_ + ": " + message_;
  text += "  " + std::to_string(progress_) + "%";
  const double seconds = std::chrono::duration<double>(Now() - item_start_).count();
  // No rate is shown in the first half second, when it would swing widely. For a 10 MiB item at
  // 50% after 1 s, this gives "5.0 MiB/s".
  if (item_size_ > 0 && seconds >= 0.5)
    text += "  " + RateText(static_cast<double>(item_size_) * progress_ / 100 / seconds);
  // Integer percentage: a total of 3 with a maximum of 4 shows 75%.
  text += "  total " + std::to_string(total_ * 100 / total_max_) + "%";
  // Keeps the last 75 characters behind "...", so the line is never longer than 78.
  if (text.size() > 78) text = "..." + text.substr(text.size() - 75);
  // Pads over any tail left by a longer previous line; the final carriage return puts the cursor
  // back at the start of the row.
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
