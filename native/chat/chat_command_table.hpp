#pragma once
// The chat feature's commands, for the shell's command table.

#include <span>

#include "core/dispatch/command.hpp"

namespace korvel {

// chat_recent, chat_history, chat_send and chat_edit.
std::span<const CommandEntry> chat_commands();

}  // namespace korvel
