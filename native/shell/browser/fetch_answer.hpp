#pragma once
// The HTTP answers the shell gives paused requests, and their Fetch.fulfillRequest parameters.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dispatch/call.hpp"
#include "shell/browser/shell_config.hpp"

namespace korvel::shell {

struct HttpHeader {
  std::string name;
  std::string value;
};

struct FetchAnswer {
  int status = 200;
  std::vector<HttpHeader> headers;
  std::string body;
};

// A served file; `policy` (the content security policy) goes only with a file whose served path ends in
// ".html".
FetchAnswer asset_answer(ServedFile file, std::string_view policy);
FetchAnswer asset_miss_answer(const AssetMiss& miss);
// The answer to a request for a file of the page, or none when the request is to fail instead: a document,
// in the top frame or in a frame, is only ever one of the page's HTML files, under the policy.
std::optional<FetchAnswer> page_file_answer(Expected<ServedFile, AssetMiss> file, bool as_document,
                                            const HtmlPolicy& policy);
// The answer to one page call: 200 with JSON or raw bytes, 400 with the failure value as text.
FetchAnswer ipc_answer(Answer answer);
FetchAnswer ipc_preflight_answer();

// The parameters of Fetch.fulfillRequest as JSON text, the body base64-encoded.
std::string fulfill_params(std::string_view request_id, const FetchAnswer& answer);

}  // namespace korvel::shell
