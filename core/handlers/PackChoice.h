#pragma once
// Choosing the entries of a pack that an extraction writes (RunInputs::ChoosePackEntry).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorrin {

using PackEntryChooser = std::function<bool(std::int64_t record, const std::string& name)>;

// Whether choose picks the entry; an empty chooser picks every entry.
inline bool IsChosen(const PackEntryChooser& choose, std::int64_t record, const std::string& name) {
  return !choose || choose(record, name);
}

// Whether the whole of name matches pattern: "*" stands for any run of bytes (separators
// too), "?" for one byte, ASCII letters match either case, every other byte only itself.
bool GlobMatches(std::string_view pattern, std::string_view name);

// Chooses an entry when any of the patterns matches its stored name.
PackEntryChooser ChooseByGlobs(std::vector<std::string> patterns);

// Chooses the entries at the given record positions (as ReadPackRecords numbers them).
PackEntryChooser ChooseRecords(const std::vector<std::int64_t>& records);

}  // namespace quorrin
