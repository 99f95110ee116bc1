#pragma once
// A page call that came through the shim's binding rather than as a request: small JSON calls, which this
// way cost one message each way instead of a paused request, its network report and its fulfilment. Judged
// and answered exactly as a request is (PageHost::serve_call); only the carriage differs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/host/page_answer.hpp"

namespace korvel::shell::chromium {

struct ShimCall {
  std::uint64_t id = 0;  // the shim's number for the call, echoed in its settlement
  std::string command;
  std::string body;  // the JSON argument text, as the page wrote it
};

// The binding's payload, `[id, command, body]`; none for anything else (a malformed payload has no number to
// answer to).
std::optional<ShimCall> parse_shim_call(std::string_view payload);

// The path the request route would have seen for `command` ("/" and its encoded key).
std::string shim_call_path(std::string_view command);

// The script that hands `answer` to the shim's waiting call `id`: its status, its content type and its body,
// raw bytes as base64.
std::string settle_expression(std::uint64_t id, const PageAnswer& answer);

}  // namespace korvel::shell::chromium
