#include "jobs/InsertionRun.h"

#include <algorithm>

#include "common/CharText.h"
#include "common/Errors.h"
#include "common/FileNameRule.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "handlers/FormatRegistry.h"
#include "handlers/OutputNames.h"
#include "jobs/FileTypes.h"
#include "jobs/LogNameRecord.h"
#include "session/JobSession.h"

namespace quorrin {

namespace {

// Leaves TargetStream closed whichever way the replay of a line ends.
class TargetStreamCloser {
 public:
  explicit TargetStreamCloser(JobSession& session) : session_(session) {}
  ~TargetStreamCloser() { session_.TargetStream = FileStream(); }
  TargetStreamCloser(const TargetStreamCloser&) = delete;
  TargetStreamCloser& operator=(const TargetStreamCloser&) = delete;

 private:
  JobSession& session_;
};

}  // namespace

std::string_view FirstWord(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  return line.substr(start, end - start);
}

std::optional<LogKeywordLine> ReadLogKeywordLine(const std::string& line) {
  const std::string_view word = FirstWord(line);
  for (std::string_view keyword : {kFormatKeyword, kSourceKeyword, kTargetKeyword}) {
    // The keyword is counted from the line's first character, so leading blanks (or a
    // byte-order mark) leave a value that is no format name.
    if (word == keyword)
      return LogKeywordLine{keyword, line.substr(std::min(line.size(), word.size() + 1))};
  }
  return std::nullopt;
}

StringList LoadResultLog(const std::string& path) {
  StringList log = LoadStringList(path);
  const bool has_source = std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return FirstWord(line) == kSourceKeyword;
  });
  if (!has_source) throw Error(path + " is not a result log");
  CheckLogNames(log, path, kWindowsNamesHere);
  return log;
}

void RunInsertion(JobSession& session, const std::string& log_path) {
  StatusSurface& status = session.Status;
  session.InsertLog.clear();
  session.InsertLog = LoadResultLog(log_path);
  // An edited file named by a relative path lies below the target, as the game files do.
  for (std::string& line : session.InsertLog) {
    if (line.empty() || line == kNoFileLine || ReadLogKeywordLine(line)) continue;
    if (!NativePath(line).is_absolute()) line = JoinPath(session.Inputs.TargetDir, line);
  }

  const std::string caption = "Processing " + FileNamePart(log_path) + "...";
  status.SetCurrentMessage(caption);
  status.SetTotalMax(100);
  status.SetTotal(0);
  session.InsertKind = kNoInserter;

  TargetStreamCloser closer(session);
  std::size_t i = 0;
  while (i < session.InsertLog.size()) {
    const std::size_t n = session.InsertLog.size();
    status.SetCurrentMessage(caption);
    // A log of one line has its only line at the end: the bar shows 100.
    status.SetTotal(n > 1 ? static_cast<int>(i * 100 / (n - 1)) : 100);

    std::size_t next = i + 1;
    std::string& line = session.InsertLog[i];
    if (std::optional<LogKeywordLine> keyword = ReadLogKeywordLine(line)) {
      const bool is_format = keyword->keyword == kFormatKeyword;
      const bool is_source = keyword->keyword == kSourceKeyword;
      line = std::move(keyword->value);
      if (is_format) {
        session.InsertKind = KindOfFormatName(FirstWord(line)).value_or(kNoInserter);
      } else if (is_source) {
        // A stop ends the replay between game files; a check tells everything whatever.
        if (session.StopRequested() && !session.Inputs.CheckOnly) {
          session.Outcome.Stopped = true;
          break;
        }
        // What goes wrong in a section names the log and the line that led there.
        const auto in_log = [&](std::string message) {
          if (message.ends_with('.')) message.pop_back();
          return message + " (replaying " + log_path + ", line " + std::to_string(i + 1) + ").";
        };
        try {
          // A game file named by a relative path lies below the target, where the run writes.
          const std::string container = line.empty() || NativePath(line).is_absolute()
                                            ? line
                                            : JoinPath(session.Inputs.TargetDir, line);
          session.TargetStream = FileStream();
          // A section that goes nowhere leaves its edited files out: the run must say so.
          if (!PathExists(container)) {
            session.LeaveOut(log_path + ": " + container +
                             " is missing; nothing of its section was put back.");
          } else {
            // A check opens nothing for writing.
            session.TargetStream =
                FileStream(container, session.Inputs.CheckOnly ? FileStream::Mode::Read
                                                               : FileStream::Mode::ReadWrite);
            session.InsertTarget = container;
            status.SetCurrentMessage("Processing " + FileNamePart(container) + "...");
            if (const FormatRow* format = FormatOfKind(session.InsertKind)) {
              const std::string message_path =
                  JoinPath(session.Inputs.TargetDir, FileNamePart(container));
              int result = static_cast<int>(i + 1);
              try {
                result = format->insert(session, message_path, static_cast<int>(i + 1));
              } catch (const std::exception& error) {
                // A check goes on to tell every other fault; the body lines left are skipped as
                // lines of no keyword.
                if (!session.Inputs.CheckOnly) throw;
                session.LeaveOut(in_log(error.what()));
              }
              // An inserter never moves the replay backwards; guarding it keeps a faulty
              // result from looping forever.
              next = std::max<std::size_t>(next, result < 0 ? 0 : static_cast<std::size_t>(result));
            } else {
              session.LeaveOut(log_path + ": the section of " + container +
                               " names no known format; nothing was put back into it.");
            }
          }
        } catch (const Error& error) {
          throw Error(in_log(error.what()));
        }
      }
    }
    session.TargetStream = FileStream();
    status.SetProgress(std::min(status.Progress() + 1, 100));
    i = next;
  }
}

}  // namespace quorrin
