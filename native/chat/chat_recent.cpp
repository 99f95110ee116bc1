#include "chat/chat_commands.hpp"
#include "core/session/api_client.hpp"

namespace korvel {
namespace {

// The list names peers only: it shows no photo, so it neither needs an identity nor feeds the index.
boost::asio::awaitable<Result<std::string>> chat_recent(Session& session) {
  HttpRequest request = api_request(session, "GET", "/chats");
  auto response = co_await send_authorized(session, std::move(request));
  if (!response) co_return fail(std::move(response).error());
  co_return co_await read_json_text(*response, caps::lists);
}

}  // namespace

boost::asio::awaitable<Answer> ChatRecentCommand::run(CommandContext& ctx, Args) {
  auto recent = co_await chat_recent(*ctx.session);
  if (!recent) co_return Answer::failure(recent.error());
  co_return Answer::json(std::move(*recent));
}

}  // namespace korvel
