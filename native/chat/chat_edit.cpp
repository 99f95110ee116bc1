#include "chat/chat_commands.hpp"
#include "chat/chat_paths.hpp"
#include "chat/chat_request.hpp"
#include "core/json/write.hpp"
#include "core/session/api_client.hpp"

namespace korvel {
namespace {

// The text alone: the peer and the message travel in the path.
std::string edit_body(const std::string& text) {
  std::string body;
  {
    json::ObjectWriter w(body);  // closes the object when it goes out of scope
    json::write_string(w.key("body"), text);
  }
  return body;
}

}  // namespace

boost::asio::awaitable<Answer> ChatEditCommand::run(CommandContext& ctx, ChatState& state, Args args) {
  Session& session = *ctx.session;
  HttpRequest request = api_request(session, "PATCH", message_path(args.peer, args.id), edit_body(args.text));
  auto message = co_await chat_request(state, session, std::move(request), args.peer, caps::chat_send);
  if (!message) co_return Answer::failure(message.error());
  co_return Answer::json(std::move(*message));
}

}  // namespace korvel
