#pragma once
// The boxes that end the window's runs: their titles, which name the action, and the plain
// first line of a run that left something out.
#include <string>
#include <vector>

#include "session/JobSession.h"

namespace quorrin::app {

inline constexpr const char* kExtractionTitle = "Extraction finished";
inline constexpr const char* kExtractionErrorTitle = "Extraction";  // one that an error ended
inline constexpr const char* kPutBackTitle = "Put back";
inline constexpr const char* kCheckTitle = "Check";
inline constexpr const char* kUndoTitle = "Undo";
inline constexpr const char* kExportTitle = "Export for translation";
inline constexpr const char* kImportTitle = "Import translations";
// The folder dialogs of a run say what the folder is for.
inline constexpr const char* kExtractIntoTitle = "Folder to extract into";
inline constexpr const char* kWorkingTreeTitle =
    "Folder of the working tree: the undo record is kept here";

// "1 file was left out: 0001_credits.txt is 17 bytes larger than its place in data.wga.
// Check (F6) lists every such file; Grow packs puts larger files at the end of the pack."
// Built from the run's left-out lines (count of them in all, the first in the results);
// logs are the job list, where the pack of a file that did not fit is looked up. A check
// says "would be left out". Empty when nothing was left out.
std::string LeftOutLine(const std::vector<std::string>& left_out, std::int64_t count,
                        const std::vector<std::string>& logs, bool grow_packs, bool check);

// The text of the box that ends a run: the left-out line when there is one, else
// "Operation complete!"; then the run's summary.
std::string CompletionBoxText(const RunOutcome& outcome, const std::string& left_out_line);

// The result line an insertion run leaves about its undo record, as a window user reads it:
// the button in place of the command line.
std::string WindowResultLine(const std::string& line);

}  // namespace quorrin::app
