#include "account/friends_commands.hpp"
#include "core/session/api_client.hpp"

namespace korvel {
namespace {

std::string user_id_body(const std::string& user_id) {
  std::string body;
  serialize_friend_target(body, FriendTarget{user_id});
  return body;
}

// Without index entries the removed friend's photos are no longer served from the disk cache, whatever
// copies it still holds. Deleting those copies is the photo cache's part, reached through peer_forgotten
// only once the index no longer lists the peer.
boost::asio::awaitable<void> forget_removed_friend(const AccountState& state, Session& session,
                                                   Identity& identity, std::string_view user_id) {
  auto peer = Uuid::parse(user_id);
  if (!peer) co_return;
  forget_peer_media(identity, *peer);
  if (state.peer_forgotten) co_await state.peer_forgotten(session, identity, *peer);
}

boost::asio::awaitable<Result<void>> friend_action(const AccountState& state, Session& session,
                                                   FriendAction action, const std::string& user_id) {
  // Without an identity (a keepalive refusal dropped it) the token alone decides, as for other requests.
  IdentityRef captured = co_await current_identity(session);
  const std::string path = "/friends/" + std::string(json::enum_name(action));
  HttpRequest request = api_request(session, "POST", path, user_id_body(user_id));
  auto response = co_await send_authorized(session, std::move(request), captured);
  if (!response) co_return fail(std::move(response).error());
  auto done = co_await expect_no_content(*response, caps::account);
  if (done && action == FriendAction::remove && captured)
    co_await forget_removed_friend(state, session, *captured, user_id);
  co_return done;
}

}  // namespace

boost::asio::awaitable<Answer> FriendActionCommand::run(CommandContext& ctx, AccountState& state, Args args) {
  auto done = co_await friend_action(state, *ctx.session, args.action, args.user_id);
  if (!done) co_return Answer::failure(done.error());
  co_return Answer::json("null");
}

}  // namespace korvel
