#pragma once
// What the job list holds, in words for the status line: "12 data packs", "1 script".
#include <cstddef>
#include <string>

#include "session/JobKinds.h"

namespace quorrin::app {

// Empty for an empty list.
std::string JobListCaption(TJobKind kind, std::size_t count);

}  // namespace quorrin::app
