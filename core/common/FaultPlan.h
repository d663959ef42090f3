#pragma once
// A seam for tests: makes the Nth file operation of one kind fail as an I/O error would, so that
// every step of a writer can be shown to leave no half-written file behind.
#include <atomic>
#include <cstdint>
#include <system_error>

namespace quorrin {

enum class FaultStep { Open, Read, Write, Flush, Sync, MakeFolder };

// Arms one fault for the whole process: the nth call (from 1) of step after this fails with
// reason. Any thread may count calls; the fault fires exactly once.
void ArmFault(FaultStep step, std::int64_t nth, std::errc reason = std::errc::io_error);
// Takes the plan away again, and tells whether its fault fired.
bool DisarmFault();

namespace fault_detail {
extern std::atomic<bool> armed;
std::error_code Take(FaultStep step);
}  // namespace fault_detail

// The reason the file code reports when this call is the one to fail; empty otherwise. Costs
// one relaxed load while no plan is armed.
inline std::error_code InjectedFault(FaultStep step) {
  if (!fault_detail::armed.load(std::memory_order_relaxed)) return {};
  return fault_detail::Take(step);
}

}  // namespace quorrin
