#include "core/session/api_client.hpp"
#include "core/session/record_answer.hpp"
#include "core/signin/signin_commands.hpp"

namespace korvel {
namespace {

boost::asio::awaitable<Result<std::optional<User>>> restore(Session& session) {
  auto state = co_await session.lock_state();
  if (!*state) {
    // A store that does not answer in time counts as one that holds nothing: the user signs in again.
    auto stored = co_await session.credentials().load();
    if (!stored) co_return fail(std::move(stored).error());
    if (!*stored) co_return std::optional<User>();
    // A stored token that could inject header lines is treated as unreadable.
    if (!is_usable_token(**stored)) co_return fail_code(errc::internal);
    *state = SessionState{std::move(**stored), std::nullopt, nullptr};
  } else {
    (*state)->last_check.reset();
    (*state)->identity.reset();
  }

  HttpRequest request = api_request(session, "GET", "/auth/me");
  set_bearer(request, (*state)->token);
  auto response = co_await session.http().send(std::move(request));
  // The unconfirmed token stays: token-only commands still work and a later restore tries again.
  if (!response) co_return fail(to_error_code(response.error()));
  if (response->status() == http_status::unauthorized) {
    state->reset();
    if (!co_await persist_token(session, std::nullopt)) co_return fail_code(errc::internal);
    co_return std::optional<User>();
  }
  auto profile = co_await read_profile(*response);
  if (!profile) co_return fail(std::move(profile).error());
  (*state)->identity = make_identity(profile->user.id);
  (*state)->last_check = session.now();
  co_return std::optional<User>(std::move(profile->user));
}

}  // namespace

boost::asio::awaitable<Answer> RestoreSessionCommand::run(CommandContext& ctx, Args) {
  auto user = co_await restore(*ctx.session);
  if (!user) co_return Answer::failure(user.error());
  if (!*user) co_return Answer::json("null");
  std::string out;
  serialize_user(out, **user);
  co_return Answer::json(std::move(out));
}

}  // namespace korvel
