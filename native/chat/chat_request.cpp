#include "chat/chat_request.hpp"

#include "chat/purge_peer_media.hpp"
#include "chat/record_chat_media.hpp"
#include "core/session/api_client.hpp"

namespace korvel {

boost::asio::awaitable<Result<json::Value>> chat_request(Session& session, HttpRequest request,
                                                         const Uuid& peer, std::size_t cap) {
  IdentityRef captured = co_await current_identity(session);
  if (!captured) co_return fail_code(errc::unauthorized);
  auto response = co_await send_authorized(session, std::move(request), captured);
  if (!response) co_return fail(std::move(response).error());
  auto value = co_await read_json(*response, cap);
  // An answer meant for a sign-in that has ended must reach neither the page nor the new sign-in's index.
  if (auto same = co_await ensure_same_identity(session, captured); !same)
    co_return fail(std::move(same).error());
  if (value) {
    record_chat_media(*captured, peer, *value);
  } else if (value.error() == errc::chat_unavailable) {
    co_await purge_peer_media(session, *captured, peer);
  }
  co_return value;
}

}  // namespace korvel
