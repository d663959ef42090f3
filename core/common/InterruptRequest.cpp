#include "common/InterruptRequest.h"

#include <cstddef>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

namespace quorrin {

namespace {

// Lock-free, so that a signal handler may set it.
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

#ifdef _WIN32

BOOL WINAPI OnConsoleControl(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  // FALSE hands the second request to the default handler, which ends the process.
  return g_requested.exchange(true) ? FALSE : TRUE;
}

#else

constexpr int kSignals[] = {SIGINT, SIGTERM};
struct sigaction g_previous[std::size(kSignals)];

extern "C" void OnInterruptSignal(int signal_number) {
  if (!g_requested.exchange(true)) return;
  // The second request: the default action, delivered as soon as this handler returns (the
  // signal is blocked while it runs). Both calls are safe in a signal handler.
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);
}

#endif

}  // namespace

InterruptRequest::InterruptRequest() {
  g_requested = false;
#ifdef _WIN32
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
#else
  struct sigaction action = {};
  action.sa_handler = OnInterruptSignal;
  sigemptyset(&action.sa_mask);
  // Reads and writes going on when the signal comes carry on; the run looks at the flag.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &action, &g_previous[i]);
#endif
}

InterruptRequest::~InterruptRequest() {
#ifdef _WIN32
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
#else
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &g_previous[i], nullptr);
#endif
}

const std::atomic<bool>& InterruptRequest::Flag() const {
  return g_requested;
}

}  // namespace quorrin
