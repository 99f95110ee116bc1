#include "shell/browser/request_route.hpp"

#include <string>

#include "shell/browser/origins.hpp"

namespace korvel::shell {
namespace {

bool is_origin(const UrlParts& url, std::string_view scheme, std::string_view host) {
  return url.scheme == scheme && url.host == host && !url.port;
}

// Only script-issued requests may carry a call; a navigation or a form to the IPC origin is not one.
bool is_script_request(std::string_view resource_type) {
  return resource_type == "Fetch" || resource_type == "XHR";
}

// The page's connections: what its calls and voice channels open. A preflight is the first leg of such a
// fetch. Everything else, a document or frame above all, would load content from the chat server into the
// window, and a top-level document would replace the page.
constexpr std::string_view kConnectionTypes[] = {"Fetch",       "XHR",   "WebSocket",
                                                 "EventSource", "Media", "Preflight"};

bool is_connection(std::string_view resource_type) {
  for (const auto type : kConnectionTypes) {
    if (resource_type == type) return true;
  }
  return false;
}

// The chat server's host as configured: "host" or "host:port".
bool is_remote(const UrlParts& url, std::string_view remote_host) {
  if (remote_host.empty() || (url.scheme != "https" && url.scheme != "wss")) return false;
  const auto remote = parse_url("https://" + std::string(remote_host) + "/");
  return remote && url.host == remote->host && url.port == remote->port;
}

}  // namespace

Route route_request(std::string_view url, std::string_view method, std::string_view resource_type,
                    std::string_view remote_host) {
  auto parts = parse_url(url);
  if (!parts) return {};
  Route route{RouteKind::refuse, std::move(*parts), resource_type == "Document"};
  const UrlParts& u = route.url;
  if (is_origin(u, kAppScheme, kAppHost)) {
    if (method == "GET" || method == "HEAD") route.kind = RouteKind::asset;
  } else if (is_origin(u, "http", kIpcHost)) {
    if (method == "OPTIONS") {
      route.kind = RouteKind::ipc_preflight;
    } else if (method == "POST" && is_script_request(resource_type)) {
      route.kind = RouteKind::ipc_call;
    }
  } else if (is_connection(resource_type) && is_remote(u, remote_host)) {
    route.kind = RouteKind::remote;
  }
  return route;
}

}  // namespace korvel::shell
