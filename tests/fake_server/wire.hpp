#pragma once
// Between Beast's messages and the test-facing Request and Response. Answers are written as one buffer by
// hand, so that misbehaviours (a wrong length, a cut body) can be sent exactly.

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <string>

#include "fake_server/message.hpp"

namespace korvel::fake {

Request to_request(const boost::beast::http::request<boost::beast::http::string_body>& message);

// Status line, headers and body in one buffer. A HEAD request and the statuses without a body (1xx, 204, 304)
// get no body; `cut_mid_body` keeps only the first half of it.
std::string serialize_response(const Response& response, bool head_request, bool close);

}  // namespace korvel::fake
