#include "chat/chat_request.hpp"

#include "chat/purge_peer_media.hpp"
#include "chat/record_chat_media.hpp"
#include "core/json/canonical.hpp"
#include "core/session/api_client.hpp"

namespace korvel {

namespace {

// The answer in canonical form with its photo messages, or the code.
Result<std::string> canonical_answer(Result<std::string> body, ChatMediaWatch& photos) {
  if (!body) return fail(std::move(body).error());
  auto text = json::canonical_text(*body, photos);
  if (!text) return fail_code(errc::internal);
  return std::move(*text);
}

}  // namespace

boost::asio::awaitable<Result<std::string>> chat_request(ChatState& state, Session& session,
                                                         HttpRequest request, const Uuid& peer,
                                                         std::size_t cap) {
  IdentityRef captured = co_await current_identity(session);
  if (!captured) co_return fail_code(errc::unauthorized);
  auto response = co_await send_authorized(session, std::move(request), captured);
  if (!response) co_return fail(std::move(response).error());
  ChatMediaWatch photos;
  auto answer = canonical_answer(co_await read_success_body(*response, cap), photos);
  // An answer meant for a sign-in that has ended must reach neither the page nor the new sign-in's index.
  if (auto same = co_await ensure_same_identity(session, captured); !same)
    co_return fail(std::move(same).error());
  if (answer) {
    photos.record(*captured, peer);
  } else if (answer.error() == errc::chat_unavailable) {
    co_await purge_peer_media(state, session, *captured, peer);
  }
  co_return answer;
}

}  // namespace korvel
