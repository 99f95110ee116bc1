/*
 * Builds the rooms command table afresh for each caller, who owns it.
 */
#include "rooms/rooms_command_table.hpp"

#include "rooms/rooms_commands.hpp"

namespace korvel {

std::vector<CommandEntry> rooms_commands() {
  return {
      command_entry<RoomsCommand>(),
      command_entry<RoomVoiceCommand>(),
  };
}

}  // namespace korvel
