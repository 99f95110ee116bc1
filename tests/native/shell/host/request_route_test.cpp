/*
 * Pins down how route_request sorts requests, with one table of cases. URL, method, request kind
 * and remote host go in together, and the route that comes out is an asset, an IPC call, an IPC
 * preflight, the remote server or a refusal. The rows share no state, so their order does not
 * matter and a new rule can be covered by adding a row.
 */
#include <gtest/gtest.h>

#include "shell/host/request_route.hpp"

namespace korvel::shell {
namespace {

struct RouteCase {
  const char* url;
  const char* method;
  // The kind can decide alone: a POST to the IPC origin is a call when it is a fetch and is
  // refused when it is a document.
  RequestKind request;
  const char* remote_host;
  RouteKind kind;
};

const RouteCase kCases[] = {
    {"http://korvel.localhost/", "GET", RequestKind::document, "", RouteKind::asset},
    {"http://korvel.localhost/assets/x.js", "GET", RequestKind::other, "", RouteKind::asset},
    {"http://korvel.localhost/x", "HEAD", RequestKind::other, "", RouteKind::asset},
    {"http://korvel.localhost/x", "POST", RequestKind::fetch, "", RouteKind::refuse},
    {"https://korvel.localhost/", "GET", RequestKind::document, "", RouteKind::refuse},
    {"http://korvel.localhost:81/", "GET", RequestKind::document, "", RouteKind::refuse},

    {"http://ipc.localhost/login", "POST", RequestKind::fetch, "", RouteKind::ipc_call},
    {"http://ipc.localhost/login", "OPTIONS", RequestKind::preflight, "", RouteKind::ipc_preflight},
    // A navigation or a form aimed at the IPC origin carries no call.
    {"http://ipc.localhost/logout", "GET", RequestKind::document, "", RouteKind::refuse},
    {"http://ipc.localhost/logout", "POST", RequestKind::document, "", RouteKind::refuse},
    {"http://ipc.localhost/logout", "GET", RequestKind::fetch, "", RouteKind::refuse},
    {"http://ipc.localhost:8080/login", "POST", RequestKind::fetch, "", RouteKind::refuse},

    {"https://chat.example/v1/x", "GET", RequestKind::fetch, "chat.example", RouteKind::remote},
    {"wss://chat.example/rtc", "GET", RequestKind::connection, "chat.example", RouteKind::remote},
    {"wss://chat.example:8443/rtc", "GET", RequestKind::connection, "chat.example:8443", RouteKind::remote},
    {"wss://chat.example/rtc", "GET", RequestKind::connection, "chat.example:8443", RouteKind::refuse},
    {"https://chat.example:8443/", "GET", RequestKind::fetch, "chat.example", RouteKind::refuse},
    {"http://chat.example/", "GET", RequestKind::fetch, "chat.example", RouteKind::refuse},
    {"https://chat.example.evil/", "GET", RequestKind::fetch, "chat.example", RouteKind::refuse},
    {"https://chat.example/", "GET", RequestKind::fetch, "", RouteKind::refuse},

    // A test build's media server: the loopback address on one port, beside other servers on other ports.
    {"wss://127.0.0.1:40123/rtc/v1?access_token=t", "GET", RequestKind::connection, "127.0.0.1:40123",
     RouteKind::remote},
    {"https://127.0.0.1:40123/rtc/v1/validate", "GET", RequestKind::fetch, "127.0.0.1:40123",
     RouteKind::remote},
    {"wss://127.0.0.1:40124/rtc/v1", "GET", RequestKind::connection, "127.0.0.1:40123", RouteKind::refuse},
    {"https://127.0.0.1:40124/v1/auth/me", "GET", RequestKind::fetch, "127.0.0.1:40123", RouteKind::refuse},
    {"https://127.0.0.1/", "GET", RequestKind::fetch, "127.0.0.1:40123", RouteKind::refuse},
    {"wss://localhost:40123/rtc/v1", "GET", RequestKind::connection, "127.0.0.1:40123", RouteKind::refuse},
    {"ws://127.0.0.1:40123/rtc/v1", "GET", RequestKind::connection, "127.0.0.1:40123", RouteKind::refuse},
    {"https://127.0.0.1:40123/", "GET", RequestKind::document, "127.0.0.1:40123", RouteKind::refuse},

    {"https://example.com/", "GET", RequestKind::document, "", RouteKind::refuse},
    {"not a url", "GET", RequestKind::other, "", RouteKind::refuse},
};

TEST(RouteRequest, SendsEachRequestItsWay) {
  for (const auto& c : kCases) {
    // EXPECT rather than ASSERT, so one wrong row does not hide those after it; the message names
    // the inputs that the URL alone would not tell apart.
    EXPECT_EQ(route_request(c.url, c.method, c.request, c.remote_host).kind, c.kind)
        << c.method << " " << c.url << " (kind " << static_cast<int>(c.request) << ", remote "
        << c.remote_host << ")";
  }
}

}  // namespace
}  // namespace korvel::shell
