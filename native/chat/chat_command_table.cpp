/*
 * Pairs the chat commands with what their run methods need: chat_recent has no ChatState
 * parameter, so its entry takes none, while the others share the caller's object.
 */
#include "chat/chat_command_table.hpp"

#include "chat/chat_commands.hpp"
#include "chat/media_commands.hpp"

namespace korvel {

std::vector<CommandEntry> chat_commands(ChatState& state) {
  return {
      command_entry<ChatRecentCommand>(),
      command_entry<ChatHistoryCommand>(state),
      command_entry<ChatSendCommand>(state),
      command_entry<ChatEditCommand>(state),
      command_entry<ChatMediaCommand>(state),
      command_entry<ChatSendFileCommand>(state),
      command_entry<ChatDownloadFileCommand>(state),
  };
}

}  // namespace korvel
