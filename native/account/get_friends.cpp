#include "account/friends_commands.hpp"
#include "core/session/api_client.hpp"
#include "core/session/record_answer.hpp"

namespace korvel {
namespace {

// A roster answer proves the token was good when the request left, and no later: the confirmation moves an
// existing one forward to that instant and never sets one that a keepalive refusal took away. An answer
// that arrives after a newer sign-in or confirmation therefore changes nothing, and neither does it prune
// the index of an identity it may not belong to.
boost::asio::awaitable<void> count_as_confirmation(Session& session, SteadyClock::time_point started,
                                                   const std::vector<User>& friends) {
  auto state = co_await session.lock_state();
  if (!*state) co_return;
  SessionState& signed_in = **state;
  if (!signed_in.last_check || !(*signed_in.last_check < started)) co_return;
  signed_in.last_check = started;
  if (signed_in.identity) prune_media_index(*signed_in.identity, friends);
}

boost::asio::awaitable<Result<Friends>> get_friends(Session& session) {
  HttpRequest request = api_request(session, "GET", "/friends");
  const SteadyClock::time_point started = session.now();
  auto response = co_await send_authorized(session, std::move(request));
  if (!response) co_return fail(std::move(response).error());
  auto friends = co_await read_record_answer<Friends>(*response, caps::lists, parse_friends);
  if (!friends) co_return fail(std::move(friends).error());
  co_await count_as_confirmation(session, started, friends->friends);
  co_return std::move(*friends);
}

}  // namespace

boost::asio::awaitable<Answer> GetFriendsCommand::run(CommandContext& ctx, Args) {
  auto friends = co_await get_friends(*ctx.session);
  if (!friends) co_return Answer::failure(friends.error());
  std::string out;
  serialize_friends(out, *friends);
  co_return Answer::json(std::move(out));
}

}  // namespace korvel
