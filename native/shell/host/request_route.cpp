#include "shell/host/request_route.hpp"

#include <string>

#include "shell/host/origins.hpp"

namespace korvel::shell {
namespace {

bool is_origin(const UrlParts& url, std::string_view scheme, std::string_view host) {
  return url.scheme == scheme && url.host == host && !url.port;
}

// The page's connections: what its calls and voice channels open. A preflight is the first leg of such a
// fetch. Everything else, a document or frame above all, would load content from the chat server into the
// window, and a top-level document would replace the page.
bool is_connection(RequestKind kind) {
  return kind == RequestKind::fetch || kind == RequestKind::preflight || kind == RequestKind::connection;
}

// The chat server's host as configured: "host" or "host:port".
bool is_remote(const UrlParts& url, std::string_view remote_host) {
  if (remote_host.empty() || (url.scheme != "https" && url.scheme != "wss")) return false;
  const auto remote = parse_url("https://" + std::string(remote_host) + "/");
  return remote && url.host == remote->host && url.port == remote->port;
}

}  // namespace

Route route_request(std::string_view url, std::string_view method, RequestKind kind,
                    std::string_view remote_host) {
  auto parts = parse_url(url);
  if (!parts) return {};
  Route route{RouteKind::refuse, std::move(*parts), kind == RequestKind::document};
  const UrlParts& u = route.url;
  if (is_origin(u, kAppScheme, kAppHost)) {
    if (method == "GET" || method == "HEAD") route.kind = RouteKind::asset;
  } else if (is_origin(u, "http", kIpcHost)) {
    if (method == "OPTIONS") {
      route.kind = RouteKind::ipc_preflight;
    } else if (method == "POST" && kind == RequestKind::fetch) {
      // Only script-issued requests may carry a call; a navigation or a form to the IPC origin is not one.
      route.kind = RouteKind::ipc_call;
    }
  } else if (is_connection(kind) && is_remote(u, remote_host)) {
    route.kind = RouteKind::remote;
  }
  return route;
}

}  // namespace korvel::shell
