#pragma once
// The scan of a script: lines end with CR LF only, a NUL ends the scan, and on a line each
// string opens at the first double quote after a '#' and closes at the next double quote.
// There is no escape inside a string.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorrin {

inline constexpr std::size_t kNoLineEnd = std::string_view::npos;

// The part of a script that is scanned at all: everything before its first NUL.
std::string_view ScannedPart(std::string_view data);

// Offset of the CR of the first CR LF at or after from, kNoLineEnd when there is none.
// Pass the scanned part, so a NUL ends the search. Never reads past the data.
std::size_t FindScriptLineEnd(std::string_view scanned, std::size_t from);

// One string of a line: the offsets of its first byte and of its closing quote.
struct ScriptString {
  std::size_t begin;
  std::size_t end;
};

// Walks the strings of the line [line_begin, line_end) of data in order, calling
// on_string(ScriptString) for each. Returns false when a quote opened on the line is not
// closed on it; nothing from that '#' on is reported then.
template <typename OnString>
bool ScanScriptLine(std::string_view data, std::size_t line_begin, std::size_t line_end,
                    OnString&& on_string) {
  const std::string_view line = data.substr(0, line_end);
  std::size_t pos = line_begin;
  for (;;) {
    const std::size_t hash = line.find('#', pos);
    if (hash == std::string_view::npos) return true;
    const std::size_t open = line.find('"', hash);
    if (open == std::string_view::npos) return true;
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos) return false;
    on_string(ScriptString{open + 1, close});
    pos = close + 1;
  }
}

// A line of a script: [begin, end), end the offset of its CR. The last part of a script that
// no CR LF ends comes with ended false and end the size of the data.
struct ScriptLine {
  std::size_t begin;
  std::size_t end;
  bool ended;
};

// Walks the lines of data in order, calling on_line(ScriptLine) for each and then
// on_progress(percent) with the share of the data walked so far.
template <typename OnLine, typename OnProgress>
void WalkScriptLines(std::string_view data, OnLine&& on_line, OnProgress&& on_progress) {
  const std::string_view scanned = ScannedPart(data);
  const std::size_t size = data.size();
  std::size_t line = 0;
  while (line < size) {
    const std::size_t line_end = FindScriptLineEnd(scanned, line);
    if (line_end == kNoLineEnd) {
      on_line(ScriptLine{line, size, false});
      line = size;
    } else {
      on_line(ScriptLine{line, line_end, true});
      line = line_end + 2;
    }
    on_progress(static_cast<int>(static_cast<std::uint64_t>(line) * 100 / size));
  }
}

}  // namespace quorrin
