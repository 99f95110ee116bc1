/*
 * Answers POST /v1/calls by turning a JSON body into one operation on a shared CallBook. A request
 * passes bearer_session, then read_body, which checks its shape, then handle, which picks the
 * operation; answer and join turn the outcome into a response. handle dereferences the optional
 * peer and id without testing them, so it relies on read_body having refused a body that lacks the
 * one its action needs. The user's id comes from the session, the device from the body.
 */
#include "fake_server/calls_state.hpp"

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "fake_server/bearer.hpp"

namespace korvel::fake {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kCallsPath = "/v1/calls";
constexpr int kStatusOk = 200;
constexpr int kStatusUnavailable = 503;
constexpr const char* kMediaUnavailable = "media_unavailable";

enum class Action { state, start, accept, join, end };
constexpr std::array<std::pair<std::string_view, Action>, 5> kActions{{
    {"state", Action::state},
    {"start", Action::start},
    {"accept", Action::accept},
    {"join", Action::join},
    {"end", Action::end},
}};

// As read_body returns it, peer is set for start, and id for accept, join and end. Either may also
// be present where the action has no use for it; handle then ignores it.
struct CallBody {
  Action action = Action::state;
  std::string device;
  std::optional<std::string> peer;
  std::optional<std::string> id;
};

// The host writes every UUID as 36 lowercase characters; anything else is a client of the wrong shape.
bool is_uuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    // With the length fixed at 36, the hyphens fall at 8, 13, 18 and 23, the 8-4-4-4-12 grouping.
    // An uppercase A to F fails here; it is not folded to lowercase.
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Absent and null are no value; a value must be a UUID.
bool read_optional_uuid(const Json& object, const char* key, std::optional<std::string>& out) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string() || !is_uuid(it->get_ref<const std::string&>())) return false;
  out = it->get<std::string>();
  return true;
}

std::optional<CallBody> read_body(const std::string& text) {
  // The false argument turns parse exceptions off: malformed JSON comes back as a discarded value,
  // which ends as a 400.
  const Json object = Json::parse(text, nullptr, false);
  if (object.is_discarded() || !object.is_object()) return std::nullopt;
  CallBody body;
  auto action = object.find("action");
  if (action == object.end() || !action->is_string()) return std::nullopt;
  // body.action already defaults to state, so a separate flag is needed to tell an unknown name
  // from a real state request.
  bool known = false;
  for (const auto& [name, value] : kActions) {
    if (name == action->get_ref<const std::string&>()) {
      body.action = value;
      known = true;
    }
  }
  auto device = object.find("device");
  if (!known || device == object.end() || !device->is_string() ||
      !is_uuid(device->get_ref<const std::string&>()))
    return std::nullopt;
  body.device = device->get<std::string>();
  if (!read_optional_uuid(object, "peer", body.peer) || !read_optional_uuid(object, "id", body.id))
    return std::nullopt;
  // A join with a peer but no id is refused here, as is a start with only an id. A state request
  // passes with neither.
  if (body.action == Action::start ? !body.peer : body.action != Action::state && !body.id)
    return std::nullopt;
  return body;
}

Json call_json(const CallView& call) {
  return {{"id", call.id},
          {"phase", call.phase == CallPhase::ringing ? "ringing" : "active"},
          {"incoming", call.incoming},
          {"peer", call.peer}};
}

std::string state_json(const CallStateView& state) {
  // Both keys are written as null first, so a device with no call still gets
  // {"call":null,"finished":null} and not an empty object.
  Json out = {{"call", nullptr}, {"finished", nullptr}};
  if (state.call) out["call"] = call_json(*state.call);
  if (state.finished) out["finished"] = {{"id", state.finished->id}, {"reason", state.finished->reason}};
  return out.dump();
}

Response answer(const CallResult<CallStateView>& result) {
  if (!result) return Response::error(result.error().status, result.error().code);
  return Response::json(kStatusOk, state_json(*result));
}

Response join(CallBook& book, const MediaGrants* media, const Account& me, const CallBody& body) {
  // The book is asked before the media check, so a join it refuses gets the book's own error even
  // on a server without media grants; 503 is left for a join the book allowed.
  auto room = book.join(me.id, body.device, *body.id);
  if (!room) return Response::error(room.error().status, room.error().code);
  if (!media) return Response::error(kStatusUnavailable, kMediaUnavailable);
  auto grant = media->join_result(*room, me.id, me.display_name);
  if (!grant) return Response::error(kStatusUnavailable, kMediaUnavailable);
  return Response::json(kStatusOk, *grant);
}

Response handle(CallBook& book, const MediaGrants* media, const Account& me, const CallBody& body) {
  switch (body.action) {
    case Action::state:
      return answer(book.state(me.id, body.device));
    case Action::start:
      return answer(book.start(me.id, body.device, *body.peer));
    case Action::accept:
      return answer(book.accept(me.id, body.device, *body.id));
    case Action::join:
      return join(book, media, me, body);
    case Action::end:
      return answer(book.end(me.id, body.device, *body.id));
  }
  return Response::error(400, call_code::bad_request);
}

}  // namespace

CallsState::CallsState(std::shared_ptr<Accounts> accounts, CallBook::FriendCheck are_friends, CallTimes times,
                       std::shared_ptr<const MediaGrants> media, Clock clock)
    : accounts_(std::move(accounts)),
      book_(std::make_shared<CallBook>(std::move(are_friends), times, std::move(clock))),
      media_(std::move(media)) {}

void CallsState::install(FakeServer& server) {
  // The handler copies the shared pointers and not this, which keeps the accounts, book and grants
  // alive for as long as the server holds the route.
  server.on("POST", std::string(kCallsPath),
            [accounts = accounts_, book = book_, media = media_](const Request& r) {
              // The session is checked before the body is read, so a malformed body without a live
              // token gets 401, not 400.
              auto me = bearer_session(*accounts, r);
              if (!me) return Response::error(401, "unauthorized");
              auto body = read_body(r.body);
              if (!body) return Response::error(400, call_code::bad_request);
              return handle(*book, media.get(), *me, *body);
            });
}

}  // namespace korvel::fake
