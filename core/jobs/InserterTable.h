#pragma once
// The inserter that the insertion run calls for a section's format.
#include <cstdint>
#include <string>

namespace quorrin {

class JobSession;

using Inserter = int (*)(JobSession& session, const std::string& message_path, int log_index);

// The inserter of InsertKind kind; nullptr when the kind has none (its sections are opened
// and closed without inserting).
Inserter InserterOfKind(std::uint8_t kind);

}  // namespace quorrin
