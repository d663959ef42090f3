#pragma once
// The calendar time in UTC, from the thread-safe call each platform has for it.
#include <ctime>

namespace quorrin {

std::tm UtcTime(std::time_t time);

}  // namespace quorrin
