#pragma once
// Personal calls: one command relays each signalling step to the server, which keeps the call. The host holds
// no call state, so a poll and an action may be in flight at once; the page decides which answer counts.

#include <array>
#include <string_view>

#include "core/dispatch/command.hpp"
#include "core/records/chat.hpp"

namespace korvel {

// Relies on the token alone: a call belongs to the account, not to one sign-in's identity.
struct PersonalCallCommand {
  static constexpr std::string_view name = "personal_call";
  static constexpr ResultKind result = ResultKind::json;
  struct Args {
    CallRequest input;
  };
  static constexpr std::array args{json::field<&Args::input>("input")};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

}  // namespace korvel
