/*
 * Serves a GET route that passes a room, an identity, a display name and an optional bitrate to
 * join_result and returns the result as JSON. With null grants the route still exists, but answers
 * 503 before it looks at the query.
 */
#include "fake_server/media_grant_route.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "fake_server/form_query.hpp"

namespace korvel::fake {
namespace {

constexpr const char* kBadRequest = "bad_request";
constexpr int kMaxBitrate = 512;

std::optional<int> bitrate_of(std::string_view text) {
  // Three digits at most keep n below 1000, so it cannot overflow: "512" passes, "513" and "0"
  // fail the range, "0512" is too long.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= kMaxBitrate ? std::optional(n) : std::nullopt;
}

}  // namespace

void install_media_grant_route(FakeServer& server, std::shared_ptr<const MediaGrants> grants) {
  server.on("GET", "/test/media-grant", [grants](const Request& request) {
    if (!grants) return Response::error(503, "no_media_server");
    auto room = form_value(request.query, "room");
    auto identity = form_value(request.query, "identity");
    if (!room || room->empty() || !identity || identity->empty()) return Response::error(400, kBadRequest);
    std::optional<int> bitrate;
    // An empty "bitrate=" is refused, while a value with a broken escape counts as absent, since
    // form_value returns nothing for both.
    if (auto given = form_value(request.query, "bitrate")) {
      bitrate = bitrate_of(*given);
      if (!bitrate) return Response::error(400, kBadRequest);
    }
    auto answer =
        grants->join_result(*room, *identity, form_value(request.query, "name").value_or(*identity), bitrate);
    if (!answer) return Response::error(400, kBadRequest);
    return Response::json(200, std::move(*answer));
  });
}

}  // namespace korvel::fake
