#pragma once
// Which way a request of the page goes: the page's files, the IPC bridge, the chat server, or nowhere.

#include <string_view>

#include "shell/host/url_parts.hpp"

namespace korvel::shell {

// What a request would load, as far as the route cares; the engine sorts its own request types into these.
enum class RequestKind {
  document,    // a document: the top page or a frame
  fetch,       // a script's fetch() or XMLHttpRequest
  preflight,   // the CORS preflight of a script's request
  connection,  // another of the page's connections: a web socket, an event stream, a media stream
  other,       // everything else: scripts, styles, images, fonts, prefetches, pings, ...
};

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

// `remote_host` is "host" or "host:port", and empty lets nothing through.
Route route_request(std::string_view url, std::string_view method, RequestKind kind,
                    std::string_view remote_host);

}  // namespace korvel::shell
