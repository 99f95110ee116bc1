#include "core/session/api_client.hpp"
#include "core/signin/signin_commands.hpp"

namespace korvel {
namespace {

boost::asio::awaitable<Result<void>> logout(Session& session) {
  auto state = co_await session.lock_state();
  // Signed out from here on, whatever the server says.
  std::optional<SessionState> old = std::exchange(*state, std::nullopt);
  // A deletion that failed would let the next start restore a session the user signed out of: it is reported
  // even when the server's side went wrong too.
  const bool cleared = static_cast<bool>(co_await persist_token(session, std::nullopt));
  auto cleared_or_internal = [&]() -> Result<void> {
    if (!cleared) return fail_code(errc::internal);
    return {};
  };
  if (!old) co_return cleared_or_internal();

  HttpRequest request = api_request(session, "POST", "/auth/logout");
  set_bearer(request, old->token);
  auto response = co_await session.http().send(std::move(request));
  if (!cleared) co_return fail_code(errc::internal);
  if (!response) co_return fail(to_error_code(response.error()));
  // A token the server no longer knows is as ended as one it has just ended.
  if (response->status() == http_status::no_content || response->status() == http_status::unauthorized)
    co_return Result<void>{};
  co_return fail(co_await read_error_code(*response, caps::account));
}

}  // namespace

boost::asio::awaitable<Answer> LogoutCommand::run(CommandContext& ctx, Args) {
  auto done = co_await logout(*ctx.session);
  if (!done) co_return Answer::failure(done.error());
  co_return Answer::json("null");
}

}  // namespace korvel
