#pragma once
// login, register, restore_session and logout, for the shell's command table.

#include <span>

#include "core/dispatch/command.hpp"

namespace korvel {

std::span<const CommandEntry> signin_commands();

}  // namespace korvel
