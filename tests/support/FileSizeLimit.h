#pragma once
// A disk that fills: while one of these lives, no file of this process may grow past the limit,
// and a write beyond it fails instead of raising SIGXFSZ. Windows has no such limit for a
// process: there the tests that need one are skipped (QUORRIN_REQUIRE_FILE_SIZE_LIMIT).
#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include <cstdint>

namespace quorrin::test {

#ifndef _WIN32
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : old_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &old_limit_);
    rlimit small = old_limit_;
    small.rlim_cur = bytes;
    active_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_limit_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool Active() const { return active_; }

 private:
  rlimit old_limit_{};
  void (*old_handler_)(int);
  bool active_ = false;
};

#define QUORRIN_REQUIRE_FILE_SIZE_LIMIT(limit) ASSERT_TRUE((limit).Active())
#else
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::int64_t) {}
  bool Active() const { return false; }
};

#define QUORRIN_REQUIRE_FILE_SIZE_LIMIT(limit) \
  GTEST_SKIP() << "Windows has no file size limit for a process to stand for a full disk"
#endif

}  // namespace quorrin::test
