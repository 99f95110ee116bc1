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

namespace korvel {

namespace http_status {
inline constexpr int created = 201;
inline constexpr int no_content = 204;
}  // namespace http_status

// The body read whole up to `cap` before the status is looked at; a 2xx must then parse as the record, and
// any other status gives the body's error code. A record that does not parse is "internal".
template <class R>
boost::asio::awaitable<Result<R>> read_record_answer(HttpResponse& response, std::size_t cap,
                                                     Expected<R, std::string> (*parse)(std::string_view)) {
  auto body = co_await read_body_limited(response, cap);
  if (!body) co_return fail(std::move(body).error());
  if (!is_success(response.status())) co_return fail(api_error_code(*body));
  auto record = parse(*body);
  if (!record) co_return fail_code(errc::internal);
  co_return std::move(*record);
}

// For requests whose one success is 204: that answer's body is left unread; any other status, other 2xx
// included, is the code of a body read up to the account cap.
boost::asio::awaitable<Result<void>> expect_no_content(HttpResponse& response);

}  // namespace korvel
