#pragma once
// Refuses a request whose text would be sent wrongly or not at all, before anything goes on the wire.

#include "core/base/expected.hpp"
#include "core/http/http_request.hpp"
#include "core/http/transport_error.hpp"

namespace korvel {

// Method: an upper-case token. URL: "https://" and no blanks or control characters. Header names: tokens;
// values: no CR, LF or NUL (they would split one header into two). Time-out: above zero.
Expected<void, TransportError> check_request(const HttpRequest& request);

}  // namespace korvel
