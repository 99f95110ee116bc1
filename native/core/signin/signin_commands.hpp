#pragma once
// The four commands that change who is signed in. They hold the session lock for their whole call, across the
// exchange with the server and the credential step, so every other authenticated request waits for them.

#include <array>
#include <string_view>

#include "core/dispatch/command.hpp"
#include "core/records/account.hpp"

namespace korvel {

inline constexpr std::string_view kSessionNotSavedEvent = "session-not-saved";

struct LoginCommand {
  static constexpr std::string_view name = "login";
  static constexpr ResultKind result = ResultKind::json;
  struct Args {
    Login input;
    bool remember = false;
  };
  static constexpr std::array args{json::field<&Args::input>("input"),
                                   json::field<&Args::remember>("remember")};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

struct RegisterCommand {
  static constexpr std::string_view name = "register";
  static constexpr ResultKind result = ResultKind::json;
  struct Args {
    Registration input;
    bool remember = false;
  };
  static constexpr std::array args{json::field<&Args::input>("input"),
                                   json::field<&Args::remember>("remember")};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

struct NoArgs {};

struct RestoreSessionCommand {
  static constexpr std::string_view name = "restore_session";
  static constexpr ResultKind result = ResultKind::json;
  using Args = NoArgs;
  static constexpr std::array<json::Field<Args>, 0> args{};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

struct LogoutCommand {
  static constexpr std::string_view name = "logout";
  static constexpr ResultKind result = ResultKind::json;
  using Args = NoArgs;
  static constexpr std::array<json::Field<Args>, 0> args{};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

}  // namespace korvel
