/*
 * Provides the shared fuzz support: one Sandbox per process, built on first use by Get, whose
 * constructor makes a unique root with a "run" folder and arranges for the root to be removed at
 * exit. Clear must run before each input touches files. It leaves the run folder, deletes it,
 * recreates it and makes it the current directory. PlaceInput builds on Clear and WriteBytes, and
 * Holds checks that a resolved path stays below run. Fail reports where a check failed and aborts.
 */
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/NativePath.h"
#include "common/PathText.h"

namespace fs = std::filesystem;

namespace quorrin::fuzz {

namespace {

// The exit handler takes no arguments, so it reads the root from here; this is set only after the
// directory exists.
std::string g_root_to_remove;

void RemoveRoot() {
  std::error_code ignored;
  // The current directory is moved out of the root first, since it otherwise lies inside what
  // remove_all deletes; errors are ignored because nothing can report them at exit.
  fs::current_path(fs::temp_directory_path(ignored), ignored);
  fs::remove_all(g_root_to_remove, ignored);
}

}  // namespace

Sandbox::Sandbox() {
  try {
    root_ = CreateUniqueDirectory("quorrin-fuzz-");
  } catch (const std::exception&) {
    // Fail aborts, so root_ is never used empty.
    Fail(__FILE__, __LINE__, "cannot create a temporary directory");
  }
  run_ = JoinPath(root_, "run");
  fs::create_directories(NativePath(run_));
  g_root_to_remove = root_;
  // The function-local static in Get builds the Sandbox once, so this handler is registered once.
  std::atexit(RemoveRoot);
}

Sandbox& Sandbox::Get() {
  static Sandbox sandbox;
  return sandbox;
}

const std::string& Sandbox::Clear() {
  std::error_code ignored;
  // Steps out of run before deleting it, for the same reason as at exit.
  fs::current_path(NativePath(root_));
  // A run may have taken the owner's rights away from something it made.
  for (const auto& item : fs::recursive_directory_iterator(NativePath(run_), ignored))
    fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  // Removal errors are ignored, but the create_directories below throws if the folder cannot be
  // made again.
  fs::remove_all(NativePath(run_), ignored);
  fs::create_directories(NativePath(run_));
  fs::current_path(NativePath(run_));
  return run_;
}

std::string Sandbox::operator/(const std::string& name) const {
  return JoinPath(run_, WithPlatformSeparators(name));
}

bool Sandbox::Holds(const std::string& path) const {
  std::error_code error;
  const std::string resolved =
      Utf8Path(fs::weakly_canonical(fs::absolute(NativePath(path), error), error));
  if (error) return false;
  // The separator test rejects a sibling such as "run2/f", which shares the prefix "run", and the
  // size test rejects the run folder itself.
  return resolved.size() > run_.size() && resolved.compare(0, run_.size(), run_) == 0 &&
         resolved[run_.size()] == kPathSeparator;
}

std::string Bytes(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

std::optional<PlacedInput> PlaceInput(const std::uint8_t* data, std::size_t size,
                                      const std::string& name) {
  // An oversized input returns before Clear, so the files of the previous input stay in place.
  if (size > kMaxInputSize) return std::nullopt;
  Sandbox& sandbox = Sandbox::Get();
  sandbox.Clear();
  PlacedInput input{Bytes(data, size), sandbox / name};
  WriteBytes(input.path, input.bytes);
  return input;
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  fs::create_directories(NativePath(path).parent_path());
  std::ofstream file(NativePath(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // flush reports a failed open or write through the stream state, so one check covers both.
  if (!file.flush()) Fail(__FILE__, __LINE__, "cannot write " + path);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream file(NativePath(path), std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(NativePath(path), ignored);
}

std::vector<std::string> FilesBelow(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ignored;
  // An unreadable folder gives an empty list; sorting makes the result independent of directory
  // order.
  for (const auto& item : fs::recursive_directory_iterator(NativePath(dir), ignored))
    if (item.is_regular_file(ignored)) files.push_back(Utf8Path(item.path()));
  std::sort(files.begin(), files.end());
  return files;
}

void Fail(const char* file, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what.c_str());
  std::fflush(stderr);
  // abort skips the atexit handler, so the sandbox is left on disk.
  std::abort();
}

}  // namespace quorrin::fuzz
