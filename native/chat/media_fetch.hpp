#pragma once
// The bytes of one message's attachment from the chat server, under a time-out and a byte cap.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "chat/chat_state.hpp"
#include "core/base/error_code.hpp"
#include "core/json/uuid.hpp"
#include "core/session/api_client.hpp"
#include "core/session/identity.hpp"
#include "core/session/session.hpp"

namespace korvel {

struct MediaLimits {
  std::chrono::milliseconds timeout;  // the whole request, body included
  std::size_t cap;                    // bytes of the body
};

namespace media_limits {
using namespace std::chrono_literals;
// Photos and every attachment the page shows inline.
inline constexpr MediaLimits photo{60s, caps::image};
// Large videos and downloaded files: the largest attachment the server takes.
inline constexpr MediaLimits large{180s, caps::file};
// A failed answer only carries a code.
inline constexpr std::size_t error_cap = caps::account;
}  // namespace media_limits

// "/chats/{peer}/{id}/media".
std::string media_path(const Uuid& peer, std::int64_t id);

// GET of the attachment with the captured identity. An id below 1, a declared or actual body above the cap,
// or an empty body: "invalid_media" (a declared length above the cap is refused before reading). A body that
// breaks off: "offline". The identity changed meanwhile: "unauthorized", the bytes dropped. A failed answer
// is its code; "chat_unavailable" first purges the peer's media.
boost::asio::awaitable<Result<std::string>> fetch_media(ChatState& state, Session& session,
                                                        const IdentityRef& captured, const Uuid& peer,
                                                        std::int64_t id, MediaLimits limits);

// The same under the large limits, with the identity of the moment: none is "unauthorized".
boost::asio::awaitable<Result<std::string>> download_media(ChatState& state, Session& session,
                                                           const Uuid& peer, std::int64_t id);

}  // namespace korvel
