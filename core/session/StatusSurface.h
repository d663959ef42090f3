#pragma once
// What the run and the handlers report through: the window's status controls, or the
// command line's output. Everything is called on the one thread that runs the job.
#include <string>

namespace quorrin {

class StatusSurface {
 public:
  virtual ~StatusSurface() = default;

  virtual void SetCurrentMessage(const std::string& caption) = 0;

  virtual void SetProgress(int position) = 0;
  virtual int Progress() const = 0;

  virtual void SetTotalMax(int maximum) = 0;
  virtual void SetTotal(int position) = 0;

  virtual void AddResult(const std::string& line) = 0;
  // A result line telling why something was left out; a front end may show these alone.
  virtual void AddLeftOut(const std::string& line) { AddResult(line); }
  virtual void ClearResults() = 0;
  virtual int ResultCount() const = 0;

  // The "Extracted" label: its caption and its integer tag.
  virtual void SetExtracted(const std::string& caption, int tag) = 0;

  virtual void SetStopEnabled(bool enabled) = 0;
  virtual void SetSaveLogEnabled(bool enabled) = 0;
  virtual void FocusResults() {}

  // Stop button's tag: 1 once the user asked to stop.
  virtual bool StopRequested() const = 0;
  virtual void ClearStopRequest() = 0;

  // Lets the front end repaint and handle the user's clicks.
  virtual void PumpMessages() = 0;
};

}  // namespace quorrin
