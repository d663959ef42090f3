/*
 * Sets up a run's shared state and passes a handler's caption, progress and left-out reports on to
 * the StatusSurface, counting each left-out item in the tally.
 */
#include "session/JobSession.h"

namespace quorrin {

JobSession::JobSession(StatusSurface& status, const std::atomic<bool>* stop)
    : Status(status), stop_(stop) {
  SetRunTextSettings(TextObject);
}

void SetRunTextSettings(TTextObject& text_object) {
  text_object.TextStyle = IniStyle;
  text_object.NoErrors = true;
  text_object.AsciiZ = true;
  text_object.ClearBounds = true;
  text_object.LinuxFormat = true;
  text_object.TextAlign = 1;
  text_object.TextType = ttIndexed;
}

void JobSession::StartFile(const std::string& caption) {
  Status.SetCurrentMessage(caption);
  Status.SetProgress(0);
}

void JobSession::LeaveOut(const std::string& reason) {
  Status.AddLeftOut(reason);
  ++Outcome.Tally.left_out;
}

void JobSession::OnFileProgress(int percent) {
  // Unchanged percents are dropped, so a front end that queues its calls gets no repeats.
  if (percent == Status.Progress()) return;
  Status.SetProgress(percent);
}

}  // namespace quorrin
