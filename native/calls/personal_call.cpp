#include "calls/calls_commands.hpp"
#include "core/json/write.hpp"
#include "core/session/api_client.hpp"

namespace korvel {
namespace {

constexpr std::string_view kCallsPath = "/calls";

// Every action goes to the one path; the body says which, with all four keys, so the server judges what an
// action lacks.
boost::asio::awaitable<Result<std::string>> personal_call(Session& session, const CallRequest& input) {
  std::string body;
  serialize_call_request(body, input);
  HttpRequest request = api_request(session, "POST", kCallsPath, std::move(body));
  auto response = co_await send_authorized(session, std::move(request));
  if (!response) co_return fail(std::move(response).error());
  co_return co_await read_json_text(*response, caps::account);
}

}  // namespace

boost::asio::awaitable<Answer> PersonalCallCommand::run(CommandContext& ctx, Args args) {
  auto state = co_await personal_call(*ctx.session, args.input);
  if (!state) co_return Answer::failure(state.error());
  co_return Answer::json(std::move(*state));
}

}  // namespace korvel
