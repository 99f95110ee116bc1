#pragma once
// The calls feature's commands, for the shell's command table.

#include <vector>

#include "core/dispatch/command.hpp"

namespace korvel {

// personal_call; it keeps no state of its own.
std::vector<CommandEntry> calls_commands();

}  // namespace korvel
