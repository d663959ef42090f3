#pragma once
// What a run and its handlers report through while they go on: the caption, the file's and the
// whole run's progress, and the result lines the front end shows as they come. A run may go on
// a thread of its own: a front end whose controls belong to another thread passes the calls on
// to it (the window queues them), and answers Progress from what it was last told.
#include <string>

namespace quorrin {

class StatusSurface {
 public:
  virtual ~StatusSurface() = default;

  virtual void SetCurrentMessage(const std::string& caption) = 0;

  // The current file's progress, 0 to 100.
  virtual void SetProgress(int position) = 0;
  virtual int Progress() const = 0;

  // The whole run's progress: position out of maximum.
  virtual void SetTotalMax(int maximum) = 0;
  virtual void SetTotal(int position) = 0;

  virtual void AddResult(const std::string& line) = 0;
  // A result line telling why something was left out; a front end may show these alone.
  virtual void AddLeftOut(const std::string& line) { AddResult(line); }
};

}  // namespace quorrin
