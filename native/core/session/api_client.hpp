#pragma once
// The small API client every command shares: requests with the bearer token and the 401 rule, capped JSON
// reading, and the identity capture that lets a long exchange notice a change of user.

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error_code.hpp"
#include "core/http/http_client.hpp"
#include "core/http/http_status.hpp"
#include "core/http/read_body.hpp"
#include "core/json/value.hpp"
#include "core/session/session.hpp"

namespace korvel {

namespace caps {
inline constexpr std::size_t account = 16 * 1024;  // sign-in, profile, account, search, friend action, calls
inline constexpr std::size_t chat_send = 64 * 1024;
inline constexpr std::size_t lists = 2 * 1024 * 1024;  // chat lists, histories, the friends list
inline constexpr std::size_t rooms = 4 * 1024 * 1024;
inline constexpr std::size_t image = 8 * 1024 * 1024;
inline constexpr std::size_t file = 50 * 1024 * 1024;
}  // namespace caps

// The one place that writes the Authorization header.
void set_bearer(HttpRequest& request, std::string_view token);

// A request to `path` below the base URL; with a body, it is JSON.
HttpRequest api_request(const Session& session, std::string_view method, std::string_view path,
                        std::optional<std::string> json_body = std::nullopt);

// Sends with the session's token. Signed out, or `captured` given and no longer the session's identity:
// "unauthorized" without sending. No answer: "offline"; a request that cannot be built: "internal". A 401
// signs the session out and clears the stored credential, but only while the session still holds the token
// that was sent; it is "unauthorized" either way.
boost::asio::awaitable<Result<HttpResponse>> send_authorized(Session& session, HttpRequest request,
                                                             IdentityRef captured = nullptr);

// The body read whole up to `cap`, then: 2xx parsed as one JSON value in canonical form, else the error code.
boost::asio::awaitable<Result<json::Value>> read_json(HttpResponse& response, std::size_t cap);
// The same for an answer the host passes on unread: its canonical text, written straight from the body.
boost::asio::awaitable<Result<std::string>> read_json_text(HttpResponse& response, std::size_t cap);

// A 2xx body read whole up to `cap` and left unparsed, else the error code: for readers that make the answer
// canonical their own way (watching the same pass).
boost::asio::awaitable<Result<std::string>> read_success_body(HttpResponse& response, std::size_t cap);

// A failed answer's code, from a body read up to `cap`.
boost::asio::awaitable<ErrorCode> read_error_code(HttpResponse& response, std::size_t cap);

// For requests whose one success is 204: that answer's body is left unread; any other status, other 2xx
// included, is the code of a body read up to `cap`.
boost::asio::awaitable<Result<void>> expect_no_content(HttpResponse& response, std::size_t cap);

boost::asio::awaitable<IdentityRef> current_identity(Session& session);
boost::asio::awaitable<Result<void>> ensure_same_identity(Session& session, const IdentityRef& captured);

// Stores the token (or clears the stored one) on the blocking pool: "internal" on failure, and when the store
// does not answer in time.
boost::asio::awaitable<Result<void>> persist_token(Session& session, std::optional<std::string> token);

}  // namespace korvel
