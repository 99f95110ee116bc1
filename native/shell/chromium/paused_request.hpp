#pragma once
// Reading a request that the Fetch domain paused, into the host's terms: what kind of request it is, its
// headers with lowercase names, and its body from postDataEntries (never the lossy postData).

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/expected.hpp"
#include "core/dispatch/call.hpp"
#include "shell/host/request_route.hpp"

namespace korvel::shell::chromium {

// The Fetch domain's resource type ("Document", "Fetch", "XHR", "Preflight", ...), exactly as written.
RequestKind request_kind(std::string_view resource_type);

std::vector<Header> lowercase_headers(const nlohmann::json& headers);

// The whole body of the request object of Fetch.requestPaused. Fails when the browser did not hand over all
// of it (an entry without bytes, as for a file-backed blob), rather than passing on a truncated body.
// `cut`: the parts that cut_post_data_entries moved out of the message, in their order.
Expected<std::string, std::string> read_request_body(const nlohmann::json& request,
                                                     const std::vector<std::string>& cut = {});

}  // namespace korvel::shell::chromium
