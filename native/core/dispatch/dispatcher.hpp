#pragma once
// Matches a command name against the table and starts its task; does no waiting work of its own.

#include <span>
#include <string_view>

#include "core/dispatch/command.hpp"

namespace korvel {

inline constexpr std::size_t kShortestCommandName = 5;
inline constexpr std::size_t kLongestCommandName = 25;

// The entry whose name equals `name` byte for byte, or nullptr. No trimming, case folding or prefixes.
const CommandEntry* find_command(std::span<const CommandEntry> table, std::string_view name);

// Starts the command named by the call and takes the call over: true. An unknown name leaves the call (and
// its responder) with the caller, which refuses it with its own text: false.
bool handle_invoke(std::span<const CommandEntry> table, Call& call, CommandContext& ctx);

}  // namespace korvel
