/*
 * Builds the one-entry command table for calls, with no state to hand over.
 */
#include "calls/calls_command_table.hpp"

#include "calls/calls_commands.hpp"

namespace korvel {

std::vector<CommandEntry> calls_commands() {
  return {
      command_entry<PersonalCallCommand>(),
  };
}

}  // namespace korvel
