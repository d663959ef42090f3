#pragma once
// What an insertion run tells before it changes a byte of a game file, so that the change can
// be undone after it ended, failed or was killed.
#include <cstdint>
#include <string>

namespace quorrin {

class FileStream;

class ChangeJournal {
 public:
  virtual ~ChangeJournal() = default;

  // path is about to be replaced whole; its present contents (none if it does not exist) must
  // be kept before this returns.
  virtual void BeforeReplace(const std::string& path) = 0;
  // count bytes of file from offset are about to be overwritten in place; they must be kept.
  // Between the first call for a file and the next Sync nothing writes that file and the stream
  // stays open, so that a journal may read the areas of one file through one buffer. The
  // stream's position is left anywhere.
  virtual void BeforeOverwrite(FileStream& file, std::int64_t offset, std::int64_t count) = 0;
  // A file of the program's own was just created beside a game file, to take its place later; a
  // killed run leaves it behind, and undoing the run removes it.
  virtual void AfterCreatingTemporary(const std::string& /*path*/) {}
  // Everything kept so far is on the disk when this returns; called before the first write
  // that depends on it.
  virtual void Sync() = 0;
};

}  // namespace quorrin
