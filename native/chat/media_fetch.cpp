/*
 * Fetches one attachment and turns the answer into either its bytes or an error code. A single
 * captured identity runs through the whole exchange: the request is sent with it, the session is
 * compared with it once the body is in, and a purge is made for it. Downloads capture the current
 * identity themselves and then take the same path with larger limits.
 */
#include "chat/media_fetch.hpp"

#include "chat/chat_paths.hpp"
#include "chat/purge_peer_media.hpp"

namespace korvel {

std::string media_path(const Uuid& peer, std::int64_t id) {
  return message_path(peer, id) + "/media";
}

namespace {

boost::asio::awaitable<Result<std::string>> read_media(Session& session, const IdentityRef& captured,
                                                       HttpResponse& response, std::size_t cap) {
  // Refused before a byte is read: the server said how much it would send.
  if (declares_more_than(response, cap)) co_return fail_code(errc::invalid_media);
  // The cap applies again to what really arrives, since the declared length alone does not bound
  // the body.
  auto body = co_await read_body_limited(response, cap);
  if (!body) {
    if (body.error() == errc::internal) co_return fail_code(errc::invalid_media);  // over the cap
    co_return fail(std::move(body).error());
  }
  // Asked only after the last wait on the body, because the session may change hands while the
  // bytes are coming in.
  if (auto same = co_await ensure_same_identity(session, captured); !same)
    co_return fail(std::move(same).error());
  if (body->empty()) co_return fail_code(errc::invalid_media);
  co_return std::move(*body);
}

}  // namespace

// `captured` must hold an identity: the purge dereferences it without a check.
boost::asio::awaitable<Result<std::string>> fetch_media(ChatState& state, Session& session,
                                                        const IdentityRef& captured, const Uuid& peer,
                                                        std::int64_t id, MediaLimits limits) {
  if (id < 1) co_return fail_code(errc::invalid_media);
  HttpRequest request = api_request(session, "GET", media_path(peer, id));
  request.timeout = limits.timeout;
  auto response = co_await send_authorized(session, std::move(request), captured);
  if (!response) co_return fail(std::move(response).error());
  if (http_status::is_success(response->status()))
    co_return co_await read_media(session, captured, *response, limits.cap);
  ErrorCode code = co_await read_error_code(*response, media_limits::error_cap);
  // Uses the captured identity rather than the session's current one, so the purge concerns the
  // account that made the request. The code is read beforehand and returned once the purge is
  // done.
  if (code == errc::chat_unavailable) co_await purge_peer_media(state, session, *captured, peer);
  co_return fail(std::move(code));
}

boost::asio::awaitable<Result<std::string>> download_media(ChatState& state, Session& session,
                                                           const Uuid& peer, std::int64_t id) {
  IdentityRef captured = co_await current_identity(session);
  if (!captured) co_return fail_code(errc::unauthorized);
  co_return co_await fetch_media(state, session, captured, peer, id, media_limits::large);
}

}  // namespace korvel
