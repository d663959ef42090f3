#pragma once
#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>

namespace quorrin::cli {

// "po export" and "po import": a PO catalogue of the texts of result logs, for translators'
// tools, and the way back into the dumps and pools.
void AddPoCommand(CLI::App& app, std::ostream& out, std::ostream& err,
                  std::function<int()>& action);

}  // namespace quorrin::cli
