#include "common/FileSync.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "common/Errors.h"

namespace quorrin {

namespace {

#ifndef _WIN32
void SyncPath(const std::string& path, int flags) {
  // fsync through a descriptor of our own reaches the data written through any other one.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw Error(StreamWriteError(path));
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) throw Error(StreamWriteError(path));
}
#endif

}  // namespace

void SyncFile(const std::string& path) {
#ifdef _WIN32
  const int fd = _open(path.c_str(), _O_RDWR | _O_BINARY);
  if (fd < 0) throw Error(StreamWriteError(path));
  const bool synced = _commit(fd) == 0;
  _close(fd);
  if (!synced) throw Error(StreamWriteError(path));
#else
  SyncPath(path, O_RDONLY);
#endif
}

void SyncDirectory(const std::string& path) {
#ifndef _WIN32
  SyncPath(path.empty() ? std::string(".") : path, O_RDONLY | O_DIRECTORY);
#else
  (void)path;
#endif
}

}  // namespace quorrin
