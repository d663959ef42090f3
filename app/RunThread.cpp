#include "RunThread.h"

#include <memory>
#include <utility>

namespace quorrin::app {

namespace {

// The status a run reports to on its thread: every call becomes a queued call of the window's
// status on the window's thread, in the order made. A report that changes nothing is not
// queued, so that a log of many lines does not flood the window with repaints.
class QueuedStatus : public StatusSurface {
 public:
  QueuedStatus(QObject& receiver, QtStatusSurface& status)
      : receiver_(receiver), status_(status), progress_(status.Progress()) {}

  void SetCurrentMessage(const std::string& caption) override {
    if (caption == message_) return;
    message_ = caption;
    Post([caption](QtStatusSurface& s) { s.SetCurrentMessage(caption); });
  }
  void SetProgress(int position) override {
    if (position == progress_) return;
    progress_ = position;
    Post([position](QtStatusSurface& s) { s.SetProgress(position); });
  }
  int Progress() const override { return progress_; }
  void SetTotalMax(int maximum) override {
    Post([maximum](QtStatusSurface& s) { s.SetTotalMax(maximum); });
  }
  void SetTotal(int position) override {
    if (position == total_) return;
    total_ = position;
    Post([position](QtStatusSurface& s) { s.SetTotal(position); });
  }
  void AddResult(const std::string& line) override {
    Post([line](QtStatusSurface& s) { s.AddResult(line); });
  }
  void AddLeftOut(const std::string& line) override {
    Post([line](QtStatusSurface& s) { s.AddLeftOut(line); });
  }

 private:
  template <typename Call>
  void Post(Call call) {
    QMetaObject::invokeMethod(
        &receiver_, [status = &status_, call = std::move(call)] { call(*status); },
        Qt::QueuedConnection);
  }

  QObject& receiver_;
  QtStatusSurface& status_;
  // What the run last reported; at the start, the file's bar as it stands.
  std::string message_ = "\n";
  int progress_;
  int total_ = -1;
};

}  // namespace

TRunThread::TRunThread(QtStatusSurface& status, QObject* parent)
    : QObject(parent), status_(status) {}

TRunThread::~TRunThread() {
  if (!thread_.joinable()) return;
  status_.RaiseStopFlag();
  thread_.join();
}

void TRunThread::Start(Work work, std::function<void()> done) {
  status_.ClearStopRequest();
  auto queued = std::make_shared<QueuedStatus>(*this, status_);
  thread_ = std::thread([this, queued, work = std::move(work), done = std::move(done)] {
    work(*queued, status_.StopFlag());
    // Queued behind every report of the run.
    QMetaObject::invokeMethod(
        this,
        [this, done] {
          thread_.join();
          done();
        },
        Qt::QueuedConnection);
  });
}

}  // namespace quorrin::app
