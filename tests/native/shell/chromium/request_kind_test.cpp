#include <gtest/gtest.h>

#include "shell/chromium/paused_request.hpp"
#include "shell/host/request_route.hpp"

namespace korvel::shell::chromium {
namespace {

// Every resource type the browser reports. Only the page's connections may reach the chat server: a document
// there, top frame or subframe, would replace the page.
TEST(RouteRequest, OnlyConnectionsReachTheChatServer) {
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
    for (const char* url : {"https://chat.example/v1/auth/me", "wss://chat.example/rtc"}) {
      EXPECT_EQ(route_request(url, "GET", request_kind(c.type), "chat.example").kind, c.kind)
          << c.type << " " << url;
    }
  }
}

// Both of a script's ways to send a request carry calls; a navigation or a form aimed at the IPC origin does
// not.
TEST(RouteRequest, CallsComeFromScriptsOnly) {
  for (const char* type : {"Fetch", "XHR"}) {
    EXPECT_EQ(route_request("http://ipc.localhost/login", "POST", request_kind(type), "").kind,
              RouteKind::ipc_call)
        << type;
  }
  for (const char* type : {"Document", "Other", "Ping", ""}) {
    EXPECT_EQ(route_request("http://ipc.localhost/login", "POST", request_kind(type), "").kind,
              RouteKind::refuse)
        << type;
  }
}

}  // namespace
}  // namespace korvel::shell::chromium
