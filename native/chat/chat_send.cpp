#include <chrono>

#include "chat/chat_commands.hpp"
#include "chat/chat_paths.hpp"
#include "chat/chat_request.hpp"
#include "core/json/write.hpp"
#include "core/session/api_client.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;

// The Base64 length of exactly 8 MiB: a larger inline attachment never leaves the host.
constexpr std::size_t kInlineMediaLimit = 11'184'812;
// An inline attachment of that size takes far longer to go up than the client's usual limit allows.
constexpr std::chrono::milliseconds kSendTimeout = 60s;

bool inline_media_too_large(const Draft& draft) {
  return draft.media && draft.media->data.size() > kInlineMediaLimit;
}

}  // namespace

boost::asio::awaitable<Answer> ChatSendCommand::run(CommandContext& ctx, ChatState& state, Args args) {
  if (inline_media_too_large(args.input)) co_return Answer::failure(ErrorCode(errc::invalid_media));
  Session& session = *ctx.session;
  std::string body;
  serialize_draft(body, args.input);
  HttpRequest request = api_request(session, "POST", chat_path(args.peer), std::move(body));
  request.timeout = kSendTimeout;
  auto message = co_await chat_request(state, session, std::move(request), args.peer, caps::chat_send);
  if (!message) co_return Answer::failure(message.error());
  co_return Answer::json(std::move(*message));
}

}  // namespace korvel
