#pragma once
// The host commands of rooms and voice channels. The host knows nothing of rooms: it posts the page's request
// as it stands and hands the server's answer back, adding only the token, the address and the answer's cap.

#include <array>
#include <string_view>

#include "core/dispatch/command.hpp"
#include "core/json/read.hpp"
#include "core/json/value.hpp"

namespace korvel {

// Both take any JSON value as `input`, null and a bare string included; without `input` nothing is sent.
struct RoomInput {
  json::Value input;
};

struct RoomsCommand {
  static constexpr std::string_view name = "rooms";
  static constexpr ResultKind result = ResultKind::json;
  using Args = RoomInput;
  static constexpr std::array args{json::field<&RoomInput::input>("input")};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

struct RoomVoiceCommand {
  static constexpr std::string_view name = "room_voice";
  static constexpr ResultKind result = ResultKind::json;
  using Args = RoomInput;
  static constexpr std::array args{json::field<&RoomInput::input>("input")};
  static boost::asio::awaitable<Answer> run(CommandContext& ctx, Args args);
};

}  // namespace korvel
