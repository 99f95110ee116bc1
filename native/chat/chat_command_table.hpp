#pragma once
// The chat feature's commands, for the shell's command table.

#include <vector>

#include "chat/chat_state.hpp"
#include "core/dispatch/command.hpp"

namespace korvel {

// chat_recent, chat_history, chat_send, chat_edit, chat_media, chat_send_file and chat_download_file; those
// that keep state use `state`, which must outlive every call.
std::vector<CommandEntry> chat_commands(ChatState& state);

}  // namespace korvel
