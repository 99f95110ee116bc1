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

TEST(RouteRequest, SendsEachRequestItsWay) {
  for (const auto& c : kCases) {
    EXPECT_EQ(route_request(c.url, c.method, c.type, c.remote_host).kind, c.kind)
        << c.method << " " << c.url << " (" << c.type << ", remote " << c.remote_host << ")";
  }
}

}  // namespace
}  // namespace korvel::shell
