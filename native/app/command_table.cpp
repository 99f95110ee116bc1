#include "app/command_table.hpp"

#include <vector>

#include "account/account_commands.hpp"
#include "chat/chat_command_table.hpp"
#include "core/signin/signin_command_table.hpp"

namespace korvel::app {
namespace {

// Each feature hands over its own commands; the table is their union, built once.
std::vector<CommandEntry> join_features() {
  std::vector<CommandEntry> table;
  for (auto feature : {signin_commands(), account_commands(), chat_commands()})
    table.insert(table.end(), feature.begin(), feature.end());
  return table;
}

}  // namespace

std::span<const CommandEntry> command_table() {
  static const std::vector<CommandEntry> table = join_features();
  return table;
}

}  // namespace korvel::app
