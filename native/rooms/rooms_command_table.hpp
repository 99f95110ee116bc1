#pragma once
// The rooms feature's commands, for the shell's command table.

#include <vector>

#include "core/dispatch/command.hpp"

namespace korvel {

// rooms and room_voice.
std::vector<CommandEntry> rooms_commands();

}  // namespace korvel
