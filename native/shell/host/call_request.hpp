#pragma once
// One page call as the engine hands it to the host, and what the host reads out of it: the command key from
// the path, the headers by lowercase name.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/expected.hpp"
#include "core/dispatch/call.hpp"
#include "shell/host/caller.hpp"
#include "shell/host/page_answer.hpp"

namespace korvel::shell {

struct PageCall {
  std::string path;                     // the path of the call's URL: "/" and the URI-encoded command key
  std::vector<Header> headers;          // every request header, its name lowercase
  std::string main_frame_id;            // the window's top frame; empty while it is not known
  std::optional<RequestSender> sender;  // none: no frame sent it (a dedicated worker did)
  // The whole body, or why the engine could not hand all of it over; read only for a call the tables let
  // through.
  std::function<Expected<std::string, std::string>()> read_body;
  // Sends the answer; callable once, from any thread.
  std::function<void(PageAnswer)> reply;
};

// The key of "/<encodeURIComponent(key)>": percent-decoded; an escape that is not "%" and two hex digits
// stays as written, and a key that does not decode to UTF-8 is kept in its encoded form, so that the refusal
// text quoting it is readable.
std::string ipc_key_from_path(std::string_view path);

std::string_view find_header(const std::vector<Header>& headers, std::string_view lowercase_name);

// The failure of a call that the tables grant but nothing handles. No error code, so the page shows its text
// for an unknown failure.
std::string not_found_text(std::string_view key);  // "Command <key> not found"

}  // namespace korvel::shell
