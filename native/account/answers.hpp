#pragma once
// Reading the server's answers to the account and friends requests.

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/error_code.hpp"
#include "core/http/http_client.hpp"
#include "core/session/api_client.hpp"
#include "core/session/record_answer.hpp"

namespace korvel {

namespace http_status {
inline constexpr int created = 201;
inline constexpr int no_content = 204;
}  // namespace http_status

// For requests whose one success is 204: that answer's body is left unread; any other status, other 2xx
// included, is the code of a body read up to the account cap.
boost::asio::awaitable<Result<void>> expect_no_content(HttpResponse& response);

}  // namespace korvel
