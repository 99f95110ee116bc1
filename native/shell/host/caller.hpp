#pragma once
// Who sent one page call, as the permission check sees it. The engine names the frame whose document really
// sent the request (not merely the window it belongs to: an about:blank frame or a dedicated worker shares
// the top frame's origin), and no frame at all for a worker's request.

#include <string>
#include <string_view>

namespace korvel::shell {

struct RequestSender {
  std::string frame_id;      // the frame whose document sent the request
  std::string document_url;  // that document's URL
};

struct Caller {
  std::string_view window_label;  // "main", or empty: no window that any grant names
  bool local_page = false;        // one of the app's own pages
};

// The window is "main" only when its top frame itself sent the call (`sender` null: no frame did). The page
// is local only when, besides, that frame's document is an app page and the request's Origin header is the
// app origin: an about:blank or blob: document inherits the origin but is no app page.
Caller identify_caller(std::string_view main_frame_id, const RequestSender* sender, std::string_view origin);

}  // namespace korvel::shell
