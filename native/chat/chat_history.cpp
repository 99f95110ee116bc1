/*
 * Relays one page of a peer's messages; chat_request does the identity checks and the photo index
 * work, so only the path and size cap are chosen here.
 */
#include "chat/chat_commands.hpp"
#include "chat/chat_paths.hpp"
#include "chat/chat_request.hpp"
#include "core/json/write.hpp"
#include "core/session/api_client.hpp"

namespace korvel {

boost::asio::awaitable<Answer> ChatHistoryCommand::run(CommandContext& ctx, ChatState& state, Args args) {
  Session& session = *ctx.session;
  // With `before` 50 and no `since`, the path ends in "?before=50".
  HttpRequest request = api_request(session, "GET", history_path(args.peer, args.before, args.since));
  auto page = co_await chat_request(state, session, std::move(request), args.peer, caps::lists);
  if (!page) co_return Answer::failure(page.error());
  co_return Answer::json(std::move(*page));
}

}  // namespace korvel
