#pragma once
// Which way a paused request goes: our assets, the IPC bridge, the chat server, or nowhere.

#include <string_view>

#include "shell/browser/url_parts.hpp"

namespace korvel::shell {

enum class RouteKind {
  asset,          // GET or HEAD on the app origin: served from the embedded files
  ipc_call,       // a page fetch POSTed to the IPC origin
  ipc_preflight,  // the CORS preflight of such a call
  remote,         // a connection over https or wss to the chat server's host: let through
  refuse,         // everything else, navigations to the IPC origin included: failed as aborted
};

struct Route {
  RouteKind kind = RouteKind::refuse;
  UrlParts url;
  bool document = false;  // the request would load a document: the top page or a frame
};

// `resource_type` is the Fetch domain's ("Document", "Fetch", "XHR", "Preflight", ...); `remote_host` is
// "host" or "host:port", and empty lets nothing through.
Route route_request(std::string_view url, std::string_view method, std::string_view resource_type,
                    std::string_view remote_host);

}  // namespace korvel::shell
