#pragma once
// What every fuzz target shares: a temporary directory of its own per process (the engine works
// on paths), whole-file reads and writes, and a check that ends the process on a wrong result,
// so that the fuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorrin::fuzz {

// Inputs above this are passed over: each run stays fast, and the parsers meet the same
// structures in small files.
inline constexpr std::size_t kMaxInputSize = 64 * 1024;

// The process's own directory below the system's temporary directory, removed at exit. Its
// "run" folder is emptied by Clear before every input and is the current directory, so a
// relative name an input carries cannot reach beyond the directory.
class Sandbox {
 public:
  static Sandbox& Get();
  // Empties the run folder and returns its path.
  const std::string& Clear();
  const std::string& Run() const { return run_; }
  // name (written with "/") below the run folder, in the platform's form of a path.
  std::string operator/(const std::string& name) const;
  // Whether path, once resolved, lies inside the run folder.
  bool Holds(const std::string& path) const;

 private:
  Sandbox();
  std::string root_;
  std::string run_;
};

std::string Bytes(const std::uint8_t* data, std::size_t size);

// A whole input as one file: its bytes, and its path below the freshly emptied sandbox.
struct PlacedInput {
  std::string bytes;
  std::string path;
};
// Writes the input as name into the emptied sandbox; nothing for an input over the size cap.
std::optional<PlacedInput> PlaceInput(const std::uint8_t* data, std::size_t size,
                                      const std::string& name);
void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);
// Every regular file below dir, sorted.
std::vector<std::string> FilesBelow(const std::string& dir);

[[noreturn]] void Fail(const char* file, int line, const std::string& what);

}  // namespace quorrin::fuzz

#define FUZZ_CHECK(condition, what)                                    \
  do {                                                                 \
    if (!(condition)) ::quorrin::fuzz::Fail(__FILE__, __LINE__, what); \
  } while (false)
