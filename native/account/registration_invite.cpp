#include "account/friends_commands.hpp"
#include "account/invite_code.hpp"
#include "core/json/write.hpp"
#include "core/session/api_client.hpp"
#include "core/session/record_answer.hpp"

namespace korvel {
namespace {

boost::asio::awaitable<Result<std::string>> issue_registration_invite(Session& session) {
  HttpRequest request = api_request(session, "POST", "/friends/invite");
  auto response = co_await send_authorized(session, std::move(request));
  if (!response) co_return fail(std::move(response).error());
  // An invite is made by the request, so 201 is the only answer that says one exists.
  if (response->status() != http_status::created) {
    co_return fail(co_await read_error_code(*response, caps::account));
  }
  auto invite =
      co_await read_record_answer<RegistrationInvite>(*response, caps::account, parse_registration_invite);
  if (!invite) co_return fail(std::move(invite).error());
  if (!is_invite_code(invite->code)) co_return fail_code(errc::internal);
  co_return std::move(invite->code);
}

}  // namespace

boost::asio::awaitable<Answer> IssueRegistrationInviteCommand::run(CommandContext& ctx, Args) {
  auto code = co_await issue_registration_invite(*ctx.session);
  if (!code) co_return Answer::failure(code.error());
  // The code alone, as a JSON string: the page copies the result as it is.
  std::string out;
  json::write_string(out, *code);
  co_return Answer::json(std::move(out));
}

}  // namespace korvel
