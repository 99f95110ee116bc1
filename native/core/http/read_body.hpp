#pragma once
// Whole bodies under a cap.

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <string>

#include "core/base/error_code.hpp"
#include "core/http/http_response.hpp"

namespace korvel {

// The whole body, read as it arrives. Exactly `cap` bytes are accepted; one more fails with "internal" and
// the transfer is given up at once. A broken or timed-out body fails with "offline". An empty body is a body.
asio::awaitable<Result<std::string>> read_body_limited(HttpResponse& response, std::size_t cap);

// Whether the answer declares a Content-Length above `cap`, so that it can be refused before any reading.
bool declares_more_than(const HttpResponse& response, std::size_t cap);

}  // namespace korvel
