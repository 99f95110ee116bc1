#pragma once
// The signed-in user's own account: read and change the profile, change the password. They rely on the
// session's token alone and keep no state.

#include <array>
#include <string_view>

#include "core/dispatch/command.hpp"
#include "core/records/friends.hpp"

namespace korvel {

struct GetProfileCommand {
  static constexpr std::string_view name = "get_profile";
  static constexpr ResultKind result = ResultKind::json;
  using Args = NoArgs;
  static constexpr auto& args = kNoArgs;
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

struct UpdateProfileCommand {
  static constexpr std::string_view name = "update_profile";
  static constexpr ResultKind result = ResultKind::json;
  struct Args {
    ProfileUpdate input;  // unknown keys refused; the values are the server's to judge
  };
  static constexpr std::array args{json::field<&Args::input>("input")};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

struct ChangePasswordCommand {
  static constexpr std::string_view name = "change_password";
  static constexpr ResultKind result = ResultKind::json;
  struct Args {
    PasswordUpdate input;
  };
  static constexpr std::array args{json::field<&Args::input>("input")};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

}  // namespace korvel
