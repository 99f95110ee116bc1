/*
 * Joins the command lists of sign-in, account, chat and calls into one table, in that order.
 */
#include "app/command_table.hpp"

#include "account/account_commands.hpp"
#include "calls/calls_command_table.hpp"
#include "chat/chat_command_table.hpp"
#include "core/signin/signin_command_table.hpp"

namespace korvel::app {

std::vector<CommandEntry> command_table(Features& features) {
  std::vector<CommandEntry> table;
  const auto add = [&table](std::span<const CommandEntry> feature) {
    // Entries are copied at once, so a list passed as a temporary need only live until its add
    // call ends.
    table.insert(table.end(), feature.begin(), feature.end());
  };
  add(signin_commands());
  add(account_commands(features.account));
  add(chat_commands(features.chat));
  add(calls_commands());
  return table;
}

}  // namespace korvel::app
