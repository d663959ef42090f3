#pragma once
// Waiting for the window's runs, which go on on a thread of their own: their reports and their
// end reach the window as events, so the test handles events until the run is over.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "PackBrowser.h"
#include "TMainForm.h"

namespace quorrin::test {

// Handles events while running() holds; fails the test, rather than hang, after timeout_ms.
inline void WaitWhile(const std::function<bool()>& running, int timeout_ms = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (running()) {
    if (clock.hasExpired(timeout_ms)) {
      ADD_FAILURE() << "the run did not end within " << timeout_ms << " ms";
      return;
    }
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Process, and the run it starts (if any) to its end.
inline void ProcessAndWait(app::TMainForm& form) {
  form.BProcessClick();
  WaitWhile([&] { return form.Running(); });
}

// Check, and the check it starts (if any) to its end.
inline void CheckAndWait(app::TMainForm& form) {
  form.BCheckClick();
  WaitWhile([&] { return form.Running(); });
}

// Undo last insertion, and the undo it starts (if any) to its end.
inline void UndoAndWait(app::TMainForm& form) {
  form.BUndoClick();
  WaitWhile([&] { return form.Running(); });
}

// "Extract selected…" in a pack browser, and its extraction to its end.
inline void ExtractAndWait(app::TPackBrowser& browser) {
  browser.ExtractSelected->click();
  WaitWhile([&] { return browser.Running(); });
}

// On a run's thread: waits until done() holds, for at most timeout_ms; whether it did.
inline bool AwaitOnRunThread(const std::function<bool()>& done, int timeout_ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The handlers, and once the item first is done, the user's act (a click, a key) on the
// window's thread, waited for until the run was asked to stop: the act comes while the run goes
// on, after that item, however fast its thread is.
inline JobDispatch StopAfter(std::string first, std::function<void()> act) {
  return [first, act](JobSession& session, TJobKind kind, const std::string& path) {
    DispatchJob(session, kind, path);
    if (path != first) return;
    QMetaObject::invokeMethod(qApp, act, Qt::QueuedConnection);
    EXPECT_TRUE(AwaitOnRunThread([&] { return session.StopRequested(); }));
  };
}

}  // namespace quorrin::test
