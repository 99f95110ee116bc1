#pragma once
// The four commands that change who is signed in. They hold the session lock for their whole call, across the
// exchange with the server and the credential step, so every other authenticated request waits for them.

#include <array>
#include <string_view>

#include "core/dispatch/command.hpp"
#include "core/records/account.hpp"

namespace korvel {

inline constexpr std::string_view kSessionNotSavedEvent = "session-not-saved";

// The arguments of `login` and `register`: the record to send and whether to remember the session.
template <class Record>
struct SignInArgs {
  Record input;
  bool remember = false;
  static constexpr std::array fields{json::field<&SignInArgs::input>("input"),
                                     json::field<&SignInArgs::remember>("remember")};
};

struct LoginCommand {
  static constexpr std::string_view name = "login";
  static constexpr ResultKind result = ResultKind::json;
  using Args = SignInArgs<Login>;
  static constexpr auto& args = Args::fields;
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

struct RegisterCommand {
  static constexpr std::string_view name = "register";
  static constexpr ResultKind result = ResultKind::json;
  using Args = SignInArgs<Registration>;
  static constexpr auto& args = Args::fields;
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

struct RestoreSessionCommand {
  static constexpr std::string_view name = "restore_session";
  static constexpr ResultKind result = ResultKind::json;
  using Args = NoArgs;
  static constexpr auto& args = kNoArgs;
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

struct LogoutCommand {
  static constexpr std::string_view name = "logout";
  static constexpr ResultKind result = ResultKind::json;
  using Args = NoArgs;
  static constexpr auto& args = kNoArgs;
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

}  // namespace korvel
