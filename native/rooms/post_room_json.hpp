#pragma once

#include <boost/asio/awaitable.hpp>
#include <string>
#include <string_view>

#include "core/base/error_code.hpp"
#include "core/json/value.hpp"
#include "core/session/session.hpp"

namespace korvel {

// POSTs `value` in canonical form to the API base URL + "/" + `path` with the session's token (no identity
// is captured: an answer for the token is the caller's, whoever is signed in by then) and reads the answer
// as one JSON value of at most 4 MiB, in canonical text as the page receives it.
boost::asio::awaitable<Result<std::string>> post_room_json(Session& session, std::string_view path,
                                                           json::Value value);

}  // namespace korvel
