#pragma once
#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>

namespace quorrin::cli {

// "list": the entry records of data packs, one line each, read from their directories alone.
void AddListCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                    std::function<int()>& action);

}  // namespace quorrin::cli
