#include "common/FaultPlan.h"

#include <cerrno>

namespace quorrin {

namespace fault_detail {
std::atomic<bool> armed{false};
}  // namespace fault_detail

namespace {
std::atomic<int> planned_step{0};
std::atomic<std::int64_t> remaining{0};
std::atomic<bool> fired{false};
std::atomic<int> planned_reason{EIO};
}  // namespace

void ArmFault(FaultStep step, std::int64_t nth, std::errc reason) {
  fault_detail::armed.store(false);
  planned_step.store(static_cast<int>(step));
  planned_reason.store(static_cast<int>(reason));
  remaining.store(nth);
  fired.store(false);
  fault_detail::armed.store(true);
}

bool DisarmFault() {
  fault_detail::armed.store(false);
  return fired.exchange(false);
}

std::error_code fault_detail::Take(FaultStep step) {
  if (planned_step.load() != static_cast<int>(step)) return {};
  // Only the call that takes the count from 1 to 0 fails; the ones after it count on below 0.
  if (remaining.fetch_sub(1) != 1) return {};
  fired.store(true);
  return std::error_code(planned_reason.load(), std::generic_category());
}

}  // namespace quorrin
