#include "account/profile_commands.hpp"
#include "core/session/api_client.hpp"

namespace korvel {
namespace {

boost::asio::awaitable<Result<void>> change_password(Session& session, const PasswordUpdate& update) {
  std::string body;
  serialize_password_update(body, update);
  HttpRequest request = api_request(session, "POST", "/auth/password", std::move(body));
  auto response = co_await send_authorized(session, std::move(request));
  if (!response) co_return fail(std::move(response).error());
  // Only 204 counts: a server that answers 200 has not said that the new password is in place.
  co_return co_await expect_no_content(*response, caps::account);
}

}  // namespace

boost::asio::awaitable<Answer> ChangePasswordCommand::run(CommandContext& ctx, Args args) {
  auto done = co_await change_password(*ctx.session, args.input);
  if (!done) co_return Answer::failure(done.error());
  co_return Answer::json("null");
}

}  // namespace korvel
