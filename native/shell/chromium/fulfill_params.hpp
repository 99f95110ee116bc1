#pragma once
// The host's answer to a paused request as the parameters of Fetch.fulfillRequest.

#include <string>
#include <string_view>

#include "shell/host/page_answer.hpp"

namespace korvel::shell::chromium {

// JSON text, the body base64-encoded.
std::string fulfill_params(std::string_view request_id, const PageAnswer& answer);

}  // namespace korvel::shell::chromium
