#pragma once
// Who sent one page call, as the permission check sees it. Fetch names the top frame for every request of
// the page, also for one sent from an about:blank frame or a dedicated worker; the page session's network
// report of the same request names the frame whose document really sent it, and a worker's request has no
// report there at all.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace korvel::shell {

struct RequestReport {
  std::string frame_id;      // the frame whose document sent the request
  std::string document_url;  // that document's URL
};

struct Caller {
  std::string_view window_label;  // "main", or empty: no window that any grant names
  bool local_page = false;        // one of the app's own pages
};

// The window is "main" only when the top frame itself sent the call (`report` null: no frame did). The page
// is local only when, besides, that frame's document is an app page and the request's Origin header is the
// app origin: an about:blank or blob: document inherits the origin but is no app page.
Caller identify_caller(std::string_view main_frame_id, const RequestReport* report, std::string_view origin);

// From the params of Network.requestWillBeSent: the request id and the report of a call to the IPC origin;
// none for every other request (a preflight included: it carries no call).
std::optional<std::pair<std::string, RequestReport>> call_report(const nlohmann::json& params);

}  // namespace korvel::shell
