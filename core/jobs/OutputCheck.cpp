#include "jobs/OutputCheck.h"

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "common/Errors.h"
#include "common/NativePath.h"
#include "common/PathKey.h"
#include "common/PathText.h"
#include "handlers/FormatRegistry.h"
#include "session/JobSession.h"

namespace quorrin {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNothingWritten = ". Nothing was written.";

// One text per file: absolute, without "." and ".." or doubled separators, and with the links
// of the existing part resolved. A directory is resolved once for all the outputs in it.
class FileKeys {
 public:
  std::string Key(const std::string& path) {
    const Split split = SplitPath(path);
    const Dir& dir = DirOf(split.dir);
    std::error_code error;
    if (dir.exists &&
        fs::symlink_status(NativePath(split.full), error).type() != fs::file_type::not_found &&
        !error) {
      // An existing file may itself be a link to a job item.
      return PathKey(Resolved(split.full));
    }
    std::string key = dir.resolved;
    if (key.empty() || key.back() != '/') key += '/';
    key += split.name;
    return PathKey(key);
  }

  // False when path's directory does not exist, so that neither can path: outputs into a new
  // folder cost no look-up each.
  bool MayExist(const std::string& path) { return DirOf(SplitPath(path).dir).exists; }

 private:
  struct Split {
    std::string full;  // absolute and normal
    std::string dir;
    std::string name;
  };
  struct Dir {
    std::string resolved;
    bool exists;
  };

  // Outputs are mostly absolute and normal already: only the others go through the library.
  static Split SplitPath(const std::string& path) {
    Split split;
    split.full = IsNormalAbsolutePath(path) ? path : AbsolutePathOnDisk(path);
    SplitPathText parts = SplitAbsolutePath(split.full);
    split.dir = std::move(parts.dir);
    split.name = std::move(parts.name);
    return split;
  }

  // A directory, looked at once.
  const Dir& DirOf(const std::string& dir) {
    auto found = dirs_.find(dir);
    if (found == dirs_.end()) {
      std::error_code error;
      const fs::file_status status = fs::status(NativePath(dir), error);
      // Anything but a clear "not found" counts as existing: the files are then looked at.
      const bool missing = status.type() == fs::file_type::not_found;
      found = dirs_.emplace(dir, Dir{Resolved(dir), !missing}).first;
    }
    return found->second;
  }

  // The path with the links of its existing part resolved, "/" between its elements.
  static std::string Resolved(const std::string& path) {
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(NativePath(path), error);
    if (error) return path;
    const std::u8string text = resolved.generic_u8string();
    return WithoutLongPathPrefix(std::string(text.begin(), text.end()));
  }

  std::unordered_map<std::string, Dir> dirs_;
};

// An existing output with more than one name may be a hard link to a job item.
bool MayBeAnotherName(const std::string& path) {
  return HardLinkCount(path) > 1;
}

}  // namespace

void CheckExtractionOutputs(const JobSession& session, const StringList& items,
                            const std::string& result_log_path) {
  for (const std::string& item : items) {
    // A line break would split the source line, and the replay would read the rest of the
    // path as the section's first body line.
    if (item.find_first_of("\r\n") != std::string::npos)
      throw Error("Cannot log " + item + ": the path holds a line break.");
  }
  const FormatRow* format = FormatOfKind(session.Inputs.JobKind);
  if (!format) return;

  FileKeys keys;
  std::unordered_map<std::string, std::size_t> inputs;
  for (std::size_t i = 0; i < items.size(); ++i) inputs.emplace(keys.Key(items[i]), i);
  const std::string log_key = keys.Key(result_log_path);
  if (auto input = inputs.find(log_key); input != inputs.end()) {
    throw Error("The run's result log " + result_log_path + " would replace the job item " +
                items[input->second] + kNothingWritten);
  }

  auto over_input = [&](std::size_t writer, std::size_t input, const std::string& output) {
    const std::string victim = input == writer ? "itself" : items[input] + ", another job item";
    return Error("Extracting " + items[writer] + " would write " + output + " over " + victim +
                 kNothingWritten);
  };
  // Which item claimed each output first, and under which path.
  std::unordered_map<std::string, std::pair<std::size_t, std::string>> claimed;
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (const std::string& output : format->claim_outputs(session, items[i])) {
      // Found here rather than half-way through the item, with its files partly written.
      if (LongestPathElement(output) > kMaxNameBytes)
        throw Error(CannotCreateFile(output) + ": a name in it is longer than " +
                    std::to_string(kMaxNameBytes) + " bytes" + kNothingWritten);
      const std::string key = keys.Key(output);
      if (auto input = inputs.find(key); input != inputs.end())
        throw over_input(i, input->second, output);
      if (keys.MayExist(output) && MayBeAnotherName(output)) {
        for (std::size_t j = 0; j < items.size(); ++j) {
          if (SameFile(output, items[j])) throw over_input(i, j, output);
        }
      }
      if (key == log_key) {
        throw Error("Extracting " + items[i] + " would write " + output + ", the run's result log" +
                    kNothingWritten);
      }
      auto [first, inserted] = claimed.emplace(key, std::make_pair(i, output));
      if (!inserted && first->second.first != i) {
        throw Error("Two job items would write the same file " + output + ": " +
                    items[first->second.first] + " and " + items[i] + kNothingWritten);
      }
    }
  }
}

}  // namespace quorrin
