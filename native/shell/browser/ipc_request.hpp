#pragma once
// Reading one page call out of a paused Fetch request: the command key from the path, the body from
// postDataEntries (never the lossy postData), the headers with lowercase names.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/expected.hpp"
#include "core/dispatch/call.hpp"

namespace korvel::shell {

// The key of "/<encodeURIComponent(key)>": percent-decoded; an escape that is not "%" and two hex digits
// stays as written, and a key that does not decode to UTF-8 is kept in its encoded form, so that the refusal
// text quoting it is readable.
std::string ipc_key_from_path(std::string_view path);

std::vector<Header> lowercase_headers(const nlohmann::json& headers);
std::string_view find_header(const std::vector<Header>& headers, std::string_view lowercase_name);

// The whole body of the request object of Fetch.requestPaused. Fails when the browser did not hand over all
// of it (an entry without bytes, as for a file-backed blob), rather than passing on a truncated body.
Expected<std::string, std::string> read_request_body(const nlohmann::json& request);

}  // namespace korvel::shell
