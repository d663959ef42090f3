#include "common/FileSync.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "common/Errors.h"
#include "common/FaultPlan.h"
#include "common/NativePath.h"

namespace quorrin {

namespace {

#ifndef _WIN32
void SyncPath(const std::string& path, int flags) {
  // fsync through a descriptor of our own reaches the data written through any other one.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) ThrowFailure(FileFailure::Write, path, LastCError());
  const bool synced = ::fsync(fd) == 0;
  const std::error_code reason = synced ? std::error_code() : LastCError();
  ::close(fd);
  if (!synced) ThrowFailure(FileFailure::Write, path, reason);
}
#endif

}  // namespace

void SyncFile(const std::string& path) {
  if (const std::error_code fault = InjectedFault(FaultStep::Sync))
    ThrowFailure(FileFailure::Write, path, fault);
#ifdef _WIN32
  // FlushFileBuffers through a handle of our own reaches what any other handle wrote.
  HANDLE handle = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) ThrowFailure(FileFailure::Write, path, LastSystemError());
  const bool synced = ::FlushFileBuffers(handle) != 0;
  const std::error_code reason = synced ? std::error_code() : LastSystemError();
  ::CloseHandle(handle);
  if (!synced) ThrowFailure(FileFailure::Write, path, reason);
#else
  SyncPath(path, O_RDONLY);
#endif
}

void SyncDirectory(const std::string& path) {
  if (const std::error_code fault = InjectedFault(FaultStep::Sync))
    ThrowFailure(FileFailure::Write, path, fault);
#ifndef _WIN32
  SyncPath(path.empty() ? std::string(".") : path, O_RDONLY | O_DIRECTORY);
#else
  // MoveFileExW with MOVEFILE_WRITE_THROUGH has made the renames durable already.
  (void)path;
#endif
}

}  // namespace quorrin
