#pragma once
// The one exchange of the history, send and edit commands: tied to the identity of its start and feeding
// the media index.

#include <boost/asio/awaitable.hpp>
#include <cstddef>

#include "core/base/error_code.hpp"
#include "core/http/http_request.hpp"
#include "core/json/uuid.hpp"
#include "core/json/value.hpp"
#include "core/session/session.hpp"

namespace korvel {

// Without a signed-in identity: "unauthorized", nothing sent. Otherwise the answer read up to `cap` as JSON,
// but "unauthorized" whatever came back when the session no longer holds that identity by then. A value is
// recorded in the identity's media index for `peer`; "chat_unavailable" first purges the peer's media.
boost::asio::awaitable<Result<json::Value>> chat_request(Session& session, HttpRequest request,
                                                         const Uuid& peer, std::size_t cap);

}  // namespace korvel
