/*
 * Lets a test outside the process steer the fake server over HTTP. Handlers that take parameters
 * check them first, then act on the shared accounts or on the server they are installed in. A hold
 * or a cut set here takes effect later, when a connection admits or answers a matching request.
 */
#include "fake_server/control_routes.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fake_server/form_query.hpp"

namespace korvel::fake {
namespace {

constexpr const char* kBadRequest = "bad_request";
// Only API routes may be held: a held control route could never be released.
constexpr std::string_view kApiPrefix = "/v1/";
// The test's own calls are left out of the listing: asking for the log must not change what it shows.
constexpr std::string_view kControlPrefix = "/test/";

struct Gate {
  std::string method;
  std::string path;
};

// An empty value counts as missing, so `?nickname=` gets the same 400 as no nickname at all.
std::optional<std::string> parameter(const Request& request, std::string_view key) {
  auto value = form_value(request.query, key);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

// The prefix is compared with its closing slash: /v1/chats passes, while /v1 and /test/hold give
// none, which the routes answer with 400.
std::optional<Gate> gate_of(const Request& request) {
  auto method = parameter(request, "method");
  auto path = parameter(request, "path");
  if (!method || !path || !path->starts_with(kApiPrefix)) return std::nullopt;
  return Gate{std::move(*method), std::move(*path)};
}

std::string request_list(const std::vector<Request>& log) {
  // Starting from an array, not a default null value, makes an empty log come out as [].
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const Request& r : log) {
    if (r.path.starts_with(kControlPrefix)) continue;
    out.push_back({{"method", r.method}, {"path", r.path}});
  }
  return out.dump();
}

}  // namespace

void install_control_routes(FakeServer& server, std::shared_ptr<Accounts> accounts) {
  // The captured shared pointer keeps the accounts alive as long as the route exists.
  server.on("POST", "/test/revoke-tokens", [accounts](const Request& request) {
    auto nickname = parameter(request, "nickname");
    if (!nickname) return Response::error(400, kBadRequest);
    auto account = accounts->find_by_nickname(*nickname);
    if (!account) return Response::error(404, "not_found");
    accounts->revoke_tokens_of(account->id);
    return Response::empty(204);
  });
  FakeServer* self = &server;
  server.on("POST", "/test/hold", [self](const Request& request) {
    auto gate = gate_of(request);
    if (!gate) return Response::error(400, kBadRequest);
    self->hold(gate->method, gate->path);
    return Response::empty(204);
  });
  server.on("POST", "/test/release", [self](const Request& request) {
    auto gate = gate_of(request);
    if (!gate) return Response::error(400, kBadRequest);
    // Only wakes the held connections: each goes on in its own strand, so this 204 may arrive
    // before the released answers.
    self->release(gate->method, gate->path);
    return Response::empty(204);
  });
  server.on("POST", "/test/cut-next", [self](const Request& request) {
    auto gate = gate_of(request);
    if (!gate) return Response::error(400, kBadRequest);
    self->cut_next(gate->method, gate->path);
    return Response::empty(204);
  });
  server.on("GET", "/test/waiting", [self](const Request& request) {
    auto gate = gate_of(request);
    if (!gate) return Response::error(400, kBadRequest);
    return Response::json(200,
                          "{\"waiting\":" + std::to_string(self->waiting(gate->method, gate->path)) + "}");
  });
  server.on("GET", "/test/requests",
            [self](const Request&) { return Response::json(200, request_list(self->log())); });
}

}  // namespace korvel::fake
