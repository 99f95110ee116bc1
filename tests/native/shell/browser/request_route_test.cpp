/*
 * Checks how route_request sorts a browser request into asset, ipc_call, ipc_preflight, remote or
 * refuse, given its URL, method, resource type and the configured chat host. One table varies all
 * four inputs; the other keeps a GET to the chat host and varies the resource type and the scheme.
 * Both loops compare just the kind of the returned route, and with EXPECT, so a wrong row is
 * reported and the remaining rows still run.
 */
#include <gtest/gtest.h>

#include "shell/browser/request_route.hpp"

namespace korvel::shell {
namespace {

struct RouteCase {
  const char* url;
  const char* method;
  const char* type;
  const char* remote_host;
  RouteKind kind;
};

const RouteCase kCases[] = {
    {"http://korvel.localhost/", "GET", "Document", "", RouteKind::asset},
    {"http://korvel.localhost/assets/x.js", "GET", "Script", "", RouteKind::asset},
    {"http://korvel.localhost/x", "HEAD", "Other", "", RouteKind::asset},
    {"http://korvel.localhost/x", "POST", "Fetch", "", RouteKind::refuse},
    {"https://korvel.localhost/", "GET", "Document", "", RouteKind::refuse},
    {"http://korvel.localhost:81/", "GET", "Document", "", RouteKind::refuse},

    {"http://ipc.localhost/login", "POST", "Fetch", "", RouteKind::ipc_call},
    {"http://ipc.localhost/login", "POST", "XHR", "", RouteKind::ipc_call},
    {"http://ipc.localhost/login", "OPTIONS", "Preflight", "", RouteKind::ipc_preflight},
    // A navigation or a form aimed at the IPC origin carries no call.
    {"http://ipc.localhost/logout", "GET", "Document", "", RouteKind::refuse},
    {"http://ipc.localhost/logout", "POST", "Document", "", RouteKind::refuse},
    {"http://ipc.localhost/logout", "GET", "Fetch", "", RouteKind::refuse},
    {"http://ipc.localhost:8080/login", "POST", "Fetch", "", RouteKind::refuse},

    {"https://chat.example/v1/x", "GET", "Fetch", "chat.example", RouteKind::remote},
    {"wss://chat.example/rtc", "GET", "WebSocket", "chat.example", RouteKind::remote},
    {"wss://chat.example:8443/rtc", "GET", "WebSocket", "chat.example:8443", RouteKind::remote},
    {"wss://chat.example/rtc", "GET", "WebSocket", "chat.example:8443", RouteKind::refuse},
    {"https://chat.example:8443/", "GET", "Fetch", "chat.example", RouteKind::refuse},
    {"http://chat.example/", "GET", "Fetch", "chat.example", RouteKind::refuse},
    {"https://chat.example.evil/", "GET", "Fetch", "chat.example", RouteKind::refuse},
    {"https://chat.example/", "GET", "Fetch", "", RouteKind::refuse},

    {"https://example.com/", "GET", "Document", "", RouteKind::refuse},
    {"not a url", "GET", "Other", "", RouteKind::refuse},
};

// Every resource type the browser reports. Only the page's connections may reach the chat server: a document
// there, top frame or subframe, would replace the page.
TEST(RouteRequest, OnlyConnectionsReachTheChatServer) {
  // Types are admitted by name. One that is spelled otherwise, such as "document" in lower case,
  // has to end in refuse and not fall through to remote.
  const struct {
    const char* type;
    RouteKind kind;
  } cases[] = {
      {"Fetch", RouteKind::remote},
      {"XHR", RouteKind::remote},
      {"WebSocket", RouteKind::remote},
      {"EventSource", RouteKind::remote},
      {"Media", RouteKind::remote},
      {"Preflight", RouteKind::remote},
      {"Document", RouteKind::refuse},
      {"Stylesheet", RouteKind::refuse},
      {"Image", RouteKind::refuse},
      {"Font", RouteKind::refuse},
      {"Script", RouteKind::refuse},
      {"TextTrack", RouteKind::refuse},
      {"Prefetch", RouteKind::refuse},
      {"Manifest", RouteKind::refuse},
      {"SignedExchange", RouteKind::refuse},
      {"Ping", RouteKind::refuse},
      {"CSPViolationReport", RouteKind::refuse},
      {"FedCM", RouteKind::refuse},
      {"Other", RouteKind::refuse},
      {"", RouteKind::refuse},
      {"document", RouteKind::refuse},
  };
  for (const auto& c : cases) {
    // Each type is tried with both schemes, so the verdict hangs on the type: "Fetch" is remote
    // even on the wss URL, and "Image" is refused on both.
    for (const char* url : {"https://chat.example/v1/auth/me", "wss://chat.example/rtc"}) {
      EXPECT_EQ(route_request(url, "GET", c.type, "chat.example").kind, c.kind) << c.type << " " << url;
    }
  }
}

TEST(RouteRequest, SendsEachRequestItsWay) {
  // The failure message spells out the row, because every row fails at the same source line.
  for (const auto& c : kCases) {
    EXPECT_EQ(route_request(c.url, c.method, c.type, c.remote_host).kind, c.kind)
        << c.method << " " << c.url << " (" << c.type << ", remote " << c.remote_host << ")";
  }
}

}  // namespace
}  // namespace korvel::shell
