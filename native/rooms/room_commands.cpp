/*
 * Both commands pass the page's `input` unread to one relay and differ only in the path they post
 * to.
 */
#include "rooms/post_room_json.hpp"
#include "rooms/rooms_commands.hpp"

namespace korvel {
namespace {

// No leading slash, since `post_room_json` puts one in front: "rooms" is sent to "/rooms".
constexpr std::string_view kRoomsPath = "rooms";
constexpr std::string_view kVoicePath = "room-voice";

// `path` is a view kept across the wait for the server, so it must point to storage that outlives
// the call, as the constants above do.
boost::asio::awaitable<Answer> relay(CommandContext& ctx, std::string_view path, json::Value input) {
  auto answer = co_await post_room_json(*ctx.session, path, std::move(input));
  if (!answer) co_return Answer::failure(answer.error());
  co_return Answer::json(std::move(*answer));
}

}  // namespace

boost::asio::awaitable<Answer> RoomsCommand::run(CommandContext& ctx, Args args) {
  return relay(ctx, kRoomsPath, std::move(args.input));
}

boost::asio::awaitable<Answer> RoomVoiceCommand::run(CommandContext& ctx, Args args) {
  return relay(ctx, kVoicePath, std::move(args.input));
}

}  // namespace korvel
