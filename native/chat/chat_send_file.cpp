/*
 * Sends one framed file to a peer's chat. The command takes the peer from a request header and
 * settles the checks that need no file bytes first, then claims a transfer permit, and only then
 * checks the frame. The body that passed is moved unchanged into the request, and chat_request
 * carries it out. Each refusal before that point returns without anything being sent.
 */
#include <algorithm>
#include <chrono>
#include <optional>

#include "chat/chat_paths.hpp"
#include "chat/chat_request.hpp"
#include "chat/framed_upload.hpp"
#include "chat/media_commands.hpp"
#include "core/json/write.hpp"
#include "core/session/api_client.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kPeerHeader = "x-chat-peer";
constexpr std::string_view kRawType = "application/octet-stream";
// 50 MiB going up.
constexpr std::chrono::milliseconds kUploadTimeout = 180s;

// Accepts tab and printable ASCII. A byte of 0x80 or more fails whether char is signed (negative,
// so below 0x20) or unsigned (above 0x7E).
bool is_header_text(std::string_view value) {
  return std::all_of(value.begin(), value.end(),
                     [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); });
}

std::optional<Uuid> peer_of(const RawRequest& request) {
  const std::string_view value = request.header(kPeerHeader);
  if (value.empty() || !is_header_text(value)) return std::nullopt;
  auto peer = Uuid::parse(value);
  if (!peer) return std::nullopt;
  return *peer;
}

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The bridge marks a raw call by its content type alone; a JSON argument object is no file.
bool is_raw_body(const RawRequest& request) {
  std::string_view type = request.header("content-type");
  // Without a ";" find gives npos and substr keeps the whole value. "Application/Octet-Stream ;
  // x=1" becomes "Application/Octet-Stream " here and loses its blank below.
  type = type.substr(0, type.find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
    type.remove_suffix(1);
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t'))
    type.remove_prefix(1);
  // The sizes are compared first because this form of std::equal reads as many characters of
  // kRawType as `type` has. Only the received side is lowered, so kRawType must stay in lower
  // case.
  return type.size() == kRawType.size() && std::equal(type.begin(), type.end(), kRawType.begin(),
                                                      [](char a, char b) { return ascii_lower(a) == b; });
}

}  // namespace

boost::asio::awaitable<Answer> ChatSendFileCommand::run(CommandContext& ctx, ChatState& state, Args args) {
  const auto peer = peer_of(args);
  if (!peer || !is_raw_body(args)) co_return Answer::failure(ErrorCode(errc::invalid_media));
  // Taken before the frame is read, and held until the answer is in: the frame of a refused upload is never
  // even looked at.
  std::optional<Permit> permit = state.transfer_permits.try_acquire();
  if (!permit) co_return Answer::failure(ErrorCode(errc::rate_limited));
  if (auto frame = check_framed_upload(args.body); !frame) co_return Answer::failure(frame.error());

  Session& session = *ctx.session;
  HttpRequest request = api_request(session, "POST", chat_path(*peer));
  request.headers.emplace_back("Content-Type", std::string(kRawType));
  // Must come after check_framed_upload: the move takes the bytes out of `args`.
  request.body = std::move(args.body);
  request.timeout = kUploadTimeout;
  auto message = co_await chat_request(state, session, std::move(request), *peer, caps::chat_send);
  if (!message) co_return Answer::failure(message.error());
  co_return Answer::json(std::move(*message));
}

}  // namespace korvel
