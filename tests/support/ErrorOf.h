#pragma once
// The message of the error a call raises, for tests that compare it whole.
#include <functional>
#include <string>

#include "common/Errors.h"

namespace quorrin::test {

// Empty when run raises no Error.
inline std::string ErrorOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const Error& error) {
    return error.what();
  }
  return {};
}

}  // namespace quorrin::test
