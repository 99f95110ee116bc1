#pragma once
// The one exchange of the history, send and edit commands: tied to the identity of its start and feeding
// the media index.

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <string>

#include "chat/chat_state.hpp"
#include "core/base/error_code.hpp"
#include "core/http/http_request.hpp"
#include "core/json/uuid.hpp"
#include "core/session/session.hpp"

namespace korvel {

// Without a signed-in identity: "unauthorized", nothing sent. Otherwise the answer read up to `cap` as JSON
// and given in canonical form, but "unauthorized" whatever came back when the session no longer holds that
// identity by then. The photo messages of an answer are recorded in the identity's media index for `peer`,
// picked out in the same pass; "chat_unavailable" first purges the peer's media.
boost::asio::awaitable<Result<std::string>> chat_request(ChatState& state, Session& session,
                                                         HttpRequest request, const Uuid& peer,
                                                         std::size_t cap);

}  // namespace korvel
