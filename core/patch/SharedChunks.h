#pragma once
// One read of a file for two threads that each hash all of it: the file's chunks go through a
// small ring of fixed buffers, each chunk read once by whichever thread reaches it first.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "common/FileStream.h"

namespace quorrin {

class SharedChunks {
 public:
  // Small: each fresh page of a buffer costs a fault, and the ring holds four of them.
  static constexpr std::size_t kChunk = 1 << 19;

  // The first size bytes of the file at path, for exactly two users.
  SharedChunks(std::string path, std::int64_t size);
  SharedChunks(const SharedChunks&) = delete;
  SharedChunks& operator=(const SharedChunks&) = delete;

  std::int64_t Count() const { return count_; }

  // Each user opens the file once for its own reads.
  FileStream Open() const;

  // The bytes of chunk index, read through file when this user comes first. Every user takes
  // every chunk in order and gives it back with Release before it takes the next. Throws the
  // first failure of either user once there is one.
  std::string_view Take(std::int64_t index, FileStream& file);
  void Release(std::int64_t index);

  // Records what stopped a user and wakes the other; Rethrow raises the first failure.
  void Fail(std::exception_ptr failure);
  void Rethrow();

 private:
  static constexpr std::size_t kSlots = 4;
  enum class State { Free, Loading, Ready };
  struct Slot {
    std::unique_ptr<char[]> bytes;
    std::int64_t index = -1;
    State state = State::Free;
    int users = 0;
  };

  std::string path_;
  std::int64_t size_;
  std::int64_t count_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Slot slots_[kSlots];
  std::exception_ptr failure_;
};

}  // namespace quorrin
