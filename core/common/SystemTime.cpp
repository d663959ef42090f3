/*
 * Converts a time_t to broken-down UTC time with each platform's reentrant call.
 */
#include "common/SystemTime.h"

namespace quorrin {

std::tm UtcTime(std::time_t time) {
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &time);
#else
  gmtime_r(&time, &utc);
#endif
  return utc;
}

}  // namespace quorrin
