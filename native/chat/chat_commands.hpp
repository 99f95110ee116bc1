#pragma once
// The host commands of one-to-one chat. Each is its own task and holds no lock across its exchange, so
// several may run at once, also for the same peer; the server's answers reach the page as they were parsed.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dispatch/command.hpp"
#include "core/json/uuid.hpp"
#include "core/records/chat.hpp"
#include "core/signin/signin_commands.hpp"

namespace korvel {

// Taken without an identity: it works on a token that no one has confirmed yet, and it records nothing.
struct ChatRecentCommand {
  static constexpr std::string_view name = "chat_recent";
  static constexpr ResultKind result = ResultKind::json;
  using Args = NoArgs;
  static constexpr std::array<json::Field<Args>, 0> args{};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

struct ChatHistoryCommand {
  static constexpr std::string_view name = "chat_history";
  static constexpr ResultKind result = ResultKind::json;
  struct Args {
    Uuid peer;
    std::optional<std::int64_t> before;  // older than this message id
    std::optional<std::int64_t> since;   // the cursor of the previous page
  };
  static constexpr std::array args{json::field<&Args::peer>("peer"), json::field<&Args::before>("before"),
                                   json::field<&Args::since>("since")};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

struct ChatSendCommand {
  static constexpr std::string_view name = "chat_send";
  static constexpr ResultKind result = ResultKind::json;
  struct Args {
    Uuid peer;
    Draft input;
  };
  static constexpr std::array args{json::field<&Args::peer>("peer"), json::field<&Args::input>("input")};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

struct ChatEditCommand {
  static constexpr std::string_view name = "chat_edit";
  static constexpr ResultKind result = ResultKind::json;
  struct Args {
    Uuid peer;
    std::int64_t id = 0;
    std::string text;
  };
  static constexpr std::array args{json::field<&Args::peer>("peer"), json::field<&Args::id>("id"),
                                   json::field<&Args::text>("text")};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

}  // namespace korvel
