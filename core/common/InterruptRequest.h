#pragma once
// The console's requests to end the program (Ctrl+C, and SIGTERM on POSIX; Ctrl+C and
// Ctrl+Break on Windows) as a stop flag that a run watches, so that it ends after the file it
// is on and its undo record stays complete. A second request ends the program at once, as it
// would without the handler.
#include <atomic>

namespace quorrin {

class InterruptRequest {
 public:
  // Installs the handlers, with the flag cleared; only one may be alive at a time.
  InterruptRequest();
  // Puts back the handlers that were there before.
  ~InterruptRequest();
  InterruptRequest(const InterruptRequest&) = delete;
  InterruptRequest& operator=(const InterruptRequest&) = delete;

  // Set by the first request, from the signal handler (or the console's control thread).
  const std::atomic<bool>& Flag() const;
};

}  // namespace quorrin
