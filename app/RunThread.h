#pragma once
// A run on a thread of its own, so that the window stays responsive while it goes on: what it
// reports reaches the window's status controls as queued calls, the Stop button's flag is its
// stop flag, and its end comes back on the window's thread after every report before it.
#include <functional>
#include <thread>

#include <QObject>

#include "QtStatusSurface.h"

namespace quorrin::app {

class TRunThread : public QObject {
  Q_OBJECT
 public:
  using Work = std::function<void(StatusSurface& status, const std::atomic<bool>& stop)>;

  explicit TRunThread(QtStatusSurface& status, QObject* parent = nullptr);
  // A run still going on is stopped and waited for; its end is not handed back.
  ~TRunThread() override;

  // Clears the stop flag and runs work on a new thread; done runs on this object's thread
  // once work has returned. One run at a time.
  void Start(Work work, std::function<void()> done);
  bool Running() const { return thread_.joinable(); }

 private:
  QtStatusSurface& status_;
  std::thread thread_;
};

}  // namespace quorrin::app
