#pragma once
// Reading an answer that carries one record, and the readers of the records more than one feature is
// answered with.

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/error_code.hpp"
#include "core/http/http_client.hpp"
#include "core/http/read_body.hpp"
#include "core/records/account.hpp"
#include "core/session/api_client.hpp"

namespace korvel {

// The body read whole up to `cap` before the status is looked at; a 2xx must then parse as the record, and
// any other status gives the body's error code. A record that does not parse is "internal".
template <class R>
boost::asio::awaitable<Result<R>> read_record_answer(HttpResponse& response, std::size_t cap,
                                                     Expected<R, std::string> (*parse)(std::string_view)) {
  auto body = co_await read_body_limited(response, cap);
  if (!body) co_return fail(std::move(body).error());
  if (!http_status::is_success(response.status())) co_return fail(api_error_code(*body));
  auto record = parse(*body);
  if (!record) co_return fail_code(errc::internal);
  co_return std::move(*record);
}

// The signed-in user's own record: the answer of the profile requests and of the session check.
boost::asio::awaitable<Result<Profile>> read_profile(HttpResponse& response);

}  // namespace korvel
