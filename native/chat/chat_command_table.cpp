#include "chat/chat_command_table.hpp"

#include "chat/chat_commands.hpp"

namespace korvel {
namespace {

constexpr CommandEntry kChatCommands[] = {
    command_entry<ChatRecentCommand>(),
    command_entry<ChatHistoryCommand>(),
    command_entry<ChatSendCommand>(),
    command_entry<ChatEditCommand>(),
};

}  // namespace

std::span<const CommandEntry> chat_commands() {
  return kChatCommands;
}

}  // namespace korvel
