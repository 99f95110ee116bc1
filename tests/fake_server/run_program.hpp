#pragma once
// Runs a program found on PATH with the given arguments and no shell, so that paths need no quoting.

#include <string>
#include <vector>

#include "core/base/expected.hpp"

namespace korvel::fake {

// Succeeds when the program exits with 0; otherwise the error says how it ended, followed by what it wrote to
// its error output (which `error_log` captures).
Expected<void, std::string> run_program(const std::vector<std::string>& argv, const std::string& error_log);

}  // namespace korvel::fake
