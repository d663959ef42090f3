#include "session/JobSession.h"

namespace quorrin {

JobSession::JobSession(StatusSurface& status, RunDialogs& dialogs)
    : Status(status), Dialogs(dialogs) {
  // The text dump settings every script and text-split handler relies on.
  TextObject.TextStyle = IniStyle;
  TextObject.NoErrors = true;
  TextObject.AsciiZ = true;
  TextObject.ClearBounds = true;
  TextObject.LinuxFormat = true;
  TextObject.TextAlign = 1;
  TextObject.TextType = ttIndexed;
}

void JobSession::StartFile(const std::string& caption) {
  Status.SetCurrentMessage(caption);
  Status.SetProgress(0);
  Status.PumpMessages();
}

void JobSession::LeaveOut(const std::string& reason) {
  Status.AddLeftOut(reason);
  ++Tally.left_out;
}

void JobSession::OnFileProgress(int percent) {
  if (percent == Status.Progress()) return;
  Status.SetProgress(percent);
  Status.PumpMessages();
}

}  // namespace quorrin
