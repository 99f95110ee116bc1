#pragma once
// The roster, friend search, friend actions and registration invites.

#include <array>
#include <string>
#include <string_view>

#include "account/account_state.hpp"
#include "core/dispatch/command.hpp"
#include "core/records/friends.hpp"

namespace korvel {

// Besides the roster, a successful answer confirms the session as of the request's start and cuts the media
// index down to the current friends.
struct GetFriendsCommand {
  static constexpr std::string_view name = "get_friends";
  static constexpr ResultKind result = ResultKind::json;
  using Args = NoArgs;
  static constexpr auto& args = kNoArgs;
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

struct SearchFriendCommand {
  static constexpr std::string_view name = "search_friend";
  static constexpr ResultKind result = ResultKind::json;
  struct Args {
    std::string nickname;  // sent exactly as given: the page normalises it
  };
  static constexpr std::array args{json::field<&Args::nickname>("nickname")};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

// Sent with the identity of its start, so that an action meant for one sign-in never reaches the server
// under another. A removal forgets the removed friend's media: its index entries here, the rest through the
// state's peer_forgotten.
struct FriendActionCommand {
  static constexpr std::string_view name = "friend_action";
  static constexpr ResultKind result = ResultKind::json;
  using State = AccountState;
  struct Args {
    FriendAction action = FriendAction::request;
    std::string user_id;  // any text; the server judges it
  };
  static constexpr std::array args{json::field<&Args::action>("action"),
                                   json::field<&Args::user_id>("userId")};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, AccountState& state, Args args);
};

struct IssueRegistrationInviteCommand {
  static constexpr std::string_view name = "issue_registration_invite";
  static constexpr ResultKind result = ResultKind::json;
  using Args = NoArgs;
  static constexpr auto& args = kNoArgs;
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

}  // namespace korvel
