/*
 * Finds a call's command by a linear scan and hands the call to the matching entry's spawn
 * function.
 */
#include "core/dispatch/dispatcher.hpp"

namespace korvel {

const CommandEntry* find_command(std::span<const CommandEntry> table, std::string_view name) {
  // A table entry whose name falls outside 5 to 25 bytes can never be found.
  if (name.size() < kShortestCommandName || name.size() > kLongestCommandName) return nullptr;
  for (const auto& entry : table) {
    if (entry.name.size() == name.size() && entry.name == name) return &entry;
  }
  return nullptr;
}

bool handle_invoke(std::span<const CommandEntry> table, Call& call, CommandContext& ctx) {
  const CommandEntry* entry = find_command(table, call.command);
  if (!entry) return false;
  entry->spawn(std::move(call), ctx, entry->state);
  return true;
}

}  // namespace korvel
