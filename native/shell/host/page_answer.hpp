#pragma once
// The HTTP answers the shell gives the page's requests: its files, and the answers to its calls.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dispatch/call.hpp"
#include "shell/host/shell_config.hpp"

namespace korvel::shell {

struct HttpHeader {
  std::string name;
  std::string value;
};

struct PageAnswer {
  int status = 200;
  std::vector<HttpHeader> headers;
  std::string body;
};

// A served file; `policy` (the content security policy) goes only with a file whose served path ends in
// ".html".
PageAnswer asset_answer(ServedFile file, std::string_view policy);
PageAnswer asset_miss_answer(const AssetMiss& miss);
// The answer to a request for a file of the page, or none when the request is to fail instead: a document,
// in the top frame or in a frame, is only ever one of the page's HTML files, under the policy.
std::optional<PageAnswer> page_file_answer(Expected<ServedFile, AssetMiss> file, bool as_document,
                                           const HtmlPolicy& policy);
// The answer to one page call: 200 with JSON or raw bytes, 400 with the failure value as text.
PageAnswer ipc_answer(Answer answer);
PageAnswer ipc_preflight_answer();

}  // namespace korvel::shell
