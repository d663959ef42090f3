/*
 * Lets two users walk one file chunk by chunk, with each chunk read from disk once. Chunk i lives
 * in slot i % 4. The first user to Take it loads it outside the lock and marks it Ready with two
 * users, and each Release counts one down so that the slot can take chunk i + 4. One mutex and one
 * condition variable carry all the waiting. A failure given to Fail stops both users with Stopped,
 * and Rethrow raises the original afterwards.
 */
#include "patch/SharedChunks.h"

#include <algorithm>

#include "common/Errors.h"

namespace quorrin {

namespace {

// Thrown at the user that did not fail, so that it stops; the failure itself is kept.
struct Stopped {};

}  // namespace

SharedChunks::SharedChunks(std::string path, std::int64_t size)
    : path_(std::move(path)),
      size_(size),
      count_((size + static_cast<std::int64_t>(kChunk) - 1) / static_cast<std::int64_t>(kChunk)) {}

FileStream SharedChunks::Open() const {
  FileStream file(path_, FileStream::Mode::Read);
  file.SetBufferSize(0);
  return file;
}

std::string_view SharedChunks::Take(std::int64_t index, FileStream& file) {
  Slot& slot = slots_[static_cast<std::size_t>(index) % kSlots];
  const std::int64_t at = index * static_cast<std::int64_t>(kChunk);
  const auto length = static_cast<std::size_t>(std::min<std::int64_t>(kChunk, size_ - at));
  std::unique_lock lock(mutex_);
  for (;;) {
    if (failure_) throw Stopped{};
    if (slot.index == index && slot.state == State::Ready) return {slot.bytes.get(), length};
    // Free when it holds no chunk or an older one that both users gave back.
    if (slot.index < index && slot.users == 0) break;
    changed_.wait(lock);
  }
  slot.index = index;
  slot.state = State::Loading;
  // Loading keeps the other user waiting instead of reading the same chunk, while the read runs
  // without the lock.
  lock.unlock();
  try {
    if (!slot.bytes) slot.bytes = std::make_unique_for_overwrite<char[]>(kChunk);
    file.Seek(at);
    file.ReadExact(slot.bytes.get(), length);
  } catch (...) {
    Fail(std::current_exception());
    throw Stopped{};
  }
  lock.lock();
  slot.state = State::Ready;
  slot.users = 2;
  changed_.notify_all();
  return {slot.bytes.get(), length};
}

void SharedChunks::Release(std::int64_t index) {
  Slot& slot = slots_[static_cast<std::size_t>(index) % kSlots];
  const std::lock_guard lock(mutex_);
  if (--slot.users == 0) changed_.notify_all();
}

void SharedChunks::Fail(std::exception_ptr failure) {
  const std::lock_guard lock(mutex_);
  if (!failure_) failure_ = std::move(failure);
  changed_.notify_all();
}

void SharedChunks::Rethrow() {
  const std::lock_guard lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace quorrin
