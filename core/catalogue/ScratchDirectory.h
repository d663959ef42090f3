#pragma once
// A fresh directory of our own below the system's temporary directory, removed with
// everything in it: for files that a library writes by name, and for trial files read back
// before any real file is written.
#include <string>

namespace quorrin {

class ScratchDirectory {
 public:
  // Raises "Cannot create file PATH" when no directory can be made.
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  std::string operator/(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace quorrin
