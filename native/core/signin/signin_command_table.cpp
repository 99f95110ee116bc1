/*
 * Lists the sign-in commands in a constant array of static storage, so the span handed out stays
 * valid for the whole run.
 */
#include "core/signin/signin_command_table.hpp"

#include "core/signin/signin_commands.hpp"

namespace korvel {
namespace {

constexpr CommandEntry kCommands[] = {
    command_entry<LoginCommand>(),
    command_entry<RegisterCommand>(),
    command_entry<RestoreSessionCommand>(),
    command_entry<LogoutCommand>(),
};

}  // namespace

std::span<const CommandEntry> signin_commands() {
  return kCommands;
}

}  // namespace korvel
