/*
 * Serves the rooms and voice routes by turning JSON bodies into RoomsStore calls and the results
 * into answers. route() wraps both: it finds the account behind the token, parses the body, checks
 * that "action" is a string and calls rooms_action() or voice_action(). These read their keys
 * through Input, refuse a badly shaped request before the store is touched, and leave ranges,
 * membership and ownership to the store. The handlers share the accounts, the store and the
 * join-result maker through shared pointers.
 */
#include "fake_server/rooms_state.hpp"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "fake_server/bearer.hpp"
#include "fake_server/rooms_json.hpp"

namespace korvel::fake {
namespace {

using Json = nlohmann::json;

constexpr int kStatusOk = 200;
constexpr int kStatusUnavailable = 503;

// One request's input, read key by key; the first key of the wrong shape spoils it.
class Input {
 public:
  // Keeps a reference, so the body must outlive the Input.
  explicit Input(const Json& object) : object_(object) {}

  // A wrong key yields a placeholder and not an error, so callers read all they need and then ask
  // good() before using any of it.
  std::string text(const char* key) {
    auto it = object_.find(key);
    if (it == object_.end() || !it->is_string()) return spoil();
    return it->get<std::string>();
  }
  std::int64_t integer(const char* key) {
    auto it = object_.find(key);
    // A number written with a fraction, such as 3.0, does not count as an integer and spoils the
    // input.
    if (it == object_.end() || !it->is_number_integer()) {
      good_ = false;
      return 0;
    }
    return it->get<std::int64_t>();
  }
  bool boolean(const char* key) {
    auto it = object_.find(key);
    if (it == object_.end() || !it->is_boolean()) {
      good_ = false;
      return false;
    }
    return it->get<bool>();
  }
  // An absent key and a null both mean "not given" and leave the input good; any other non-integer
  // spoils it through integer().
  std::optional<std::int64_t> optional_integer(const char* key) {
    if (!object_.contains(key) || object_[key].is_null()) return std::nullopt;
    return integer(key);
  }
  // All eight keys are required, even those a text channel makes no use of; whether the values are
  // allowed is decided by the store's checked().
  ChannelSettings settings() {
    ChannelSettings s;
    s.kind = text("kind");
    s.name = text("name");
    s.category = text("category");
    s.topic = text("topic");
    s.user_limit = integer("user_limit");
    s.bitrate = integer("bitrate");
    s.slowmode = integer("slowmode");
    s.read_only = boolean("read_only");
    return s;
  }
  bool good() const { return good_; }

 private:
  std::string spoil() {
    good_ = false;
    return {};
  }
  const Json& object_;
  bool good_ = true;
};

Response failure(const RoomFailure& f) {
  return Response::error(f.status, f.code);
}

Response bad_request() {
  return Response::error(400, room_code::bad_request);
}

// References for the length of one request; route() owns what they point to while the action runs.
struct Context {
  RoomsStore& store;
  const Accounts& accounts;
  const Account& me;
  const RoomsState::JoinResultMaker& join_result;
};

// The keys a mutation reads, all of them before the store sees any.
enum Key : unsigned { kRoom = 1, kUser = 2, kName = 4, kChannel = 8, kSettings = 16 };

// Only the members picked by the action's key mask are filled; the rest keep their defaults.
struct Fields {
  std::string room_id, user_id, name, channel_id;
  ChannelSettings settings;
};

// `keys` is a mask of Key bits: kRoom | kName is 1 + 4 = 5 and reads "room_id" and "name". With
// kSettings the "name" key belongs to the channel settings, so it is not read into f.name as well.
std::optional<Fields> read_fields(Input& in, unsigned keys) {
  Fields f;
  if (keys & kRoom) f.room_id = in.text("room_id");
  if (keys & kUser) f.user_id = in.text("user_id");
  if (keys & kChannel) f.channel_id = in.text("channel_id");
  if (keys & kSettings) {
    f.settings = in.settings();
  } else if (keys & kName) {
    f.name = in.text("name");
  }
  if (!in.good()) return std::nullopt;
  return f;
}

// What one action needs: the keys to read and the store call to make with them. The lambdas in the
// table capture nothing, which is what lets them convert to this plain function pointer.
struct Change {
  unsigned keys;
  RoomResult<void> (*run)(RoomsStore&, const std::string& me, const Fields&);
};

// The mutations, each answering the caller's rooms state when it succeeds.
const std::map<std::string_view, Change> kChanges = {
    {"state", {0, [](RoomsStore&, const std::string&, const Fields&) -> RoomResult<void> { return {}; }}},
    {"create",
     {kName, [](RoomsStore& s, const std::string& me, const Fields& f) { return s.create(me, f.name); }}},
    {"accept",
     {kRoom, [](RoomsStore& s, const std::string& me, const Fields& f) { return s.accept(me, f.room_id); }}},
    {"decline",
     {kRoom, [](RoomsStore& s, const std::string& me, const Fields& f) { return s.decline(me, f.room_id); }}},
    {"leave",
     {kRoom, [](RoomsStore& s, const std::string& me, const Fields& f) { return s.leave(me, f.room_id); }}},
    {"delete",
     {kRoom, [](RoomsStore& s, const std::string& me, const Fields& f) { return s.remove(me, f.room_id); }}},
    {"rename",
     {kRoom | kName,
      [](RoomsStore& s, const std::string& me, const Fields& f) { return s.rename(me, f.room_id, f.name); }}},
    {"invite",
     {kRoom | kUser, [](RoomsStore& s, const std::string& me,
                        const Fields& f) { return s.invite(me, f.room_id, f.user_id); }}},
    {"kick",
     {kRoom | kUser, [](RoomsStore& s, const std::string& me,
                        const Fields& f) { return s.kick(me, f.room_id, f.user_id); }}},
    {"create_channel",
     {kRoom | kSettings, [](RoomsStore& s, const std::string& me,
                            const Fields& f) { return s.create_channel(me, f.room_id, f.settings); }}},
    {"edit_channel",
     {kChannel | kSettings, [](RoomsStore& s, const std::string& me,
                               const Fields& f) { return s.edit_channel(me, f.channel_id, f.settings); }}},
    {"delete_channel",
     {kChannel, [](RoomsStore& s, const std::string& me,
                   const Fields& f) { return s.delete_channel(me, f.channel_id); }}},
};

// "history" and "send" are handled apart from the table because they answer a channel page and not
// the rooms state.
Response rooms_action(Context& c, const Json& body) {
  const std::string action = body.value("action", "");
  Input in(body);
  if (action == "history" || action == "send") {
    const std::string channel = in.text("channel_id");
    RoomResult<ChannelHistory> page = RoomResult<ChannelHistory>(ChannelHistory{});
    if (action == "history") {
      // Without "before" the store returns the newest page; with it, the messages older than that
      // id.
      auto before = in.optional_integer("before");
      if (!in.good()) return bad_request();
      page = c.store.history(c.me.id, channel, before);
    } else {
      const std::string text = in.text("text");
      const std::string nonce = in.text("nonce");
      if (!in.good()) return bad_request();
      page = c.store.send(c.me.id, channel, text, nonce);
    }
    return page ? Response::json(kStatusOk, channel_page_json(*page, c.accounts)) : failure(page.error());
  }
  auto change = kChanges.find(action);
  if (change == kChanges.end()) return bad_request();
  auto fields = read_fields(in, change->second.keys);
  if (!fields) return bad_request();
  // The change and the state below are two store calls, each with its own lock, so the answer may
  // already show another request's change made in between.
  if (auto done = change->second.run(c.store, c.me.id, *fields); !done) return failure(done.error());
  return Response::json(kStatusOk, rooms_state_json(c.store.state(c.me.id), c.accounts));
}

Response voice_action(Context& c, const Json& body) {
  const std::string action = body.value("action", "");
  Input in(body);
  // Handled first because it names a room; the remaining actions need a channel and a device.
  if (action == "state") {
    const std::string room = in.text("room_id");
    if (!in.good()) return bad_request();
    auto presence = c.store.voice_state(c.me.id, room);
    return presence ? Response::json(kStatusOk, voice_presence_json(*presence)) : failure(presence.error());
  }
  const std::string channel = in.text("channel_id");
  const std::string device = in.text("device");
  if (!in.good()) return bad_request();
  if (action == "join") {
    // Tested before voice_join() so that a join that cannot be answered does not take a place in
    // the channel.
    if (!c.join_result) return Response::error(kStatusUnavailable, "media_unavailable");
    auto place = c.store.voice_join(c.me.id, channel, device);
    if (!place) return failure(place.error());
    // The maker returns JSON text, which must be an object: it is parsed to add the channel's bit
    // rate. For channel-3 the media room is "voice-channel-3".
    Json answer = Json::parse(c.join_result("voice-" + place->channel_id, c.me));
    answer["channel"] = {{"bitrate", place->bitrate}};
    return Response::json(kStatusOk, answer.dump());
  }
  RoomResult<void> done = RoomResult<void>();
  if (action == "ping") {
    done = c.store.voice_ping(c.me.id, channel, device);
  } else if (action == "leave") {
    done = c.store.voice_leave(c.me.id, channel, device);
  } else {
    return bad_request();
  }
  return done ? Response::json(kStatusOk, R"({"ok":true})") : failure(done.error());
}

using Action = Response (*)(Context&, const Json&);

// The handler captures the shared pointers by value and so keeps the state alive for as long as
// the server holds the handler.
Handler route(std::shared_ptr<Accounts> accounts, std::shared_ptr<RoomsStore> store,
              std::shared_ptr<RoomsState::JoinResultMaker> join_result, Action action) {
  return [accounts, store, join_result, action](const Request& r) {
    // The token is checked before the body, so a malformed request without a live token gets 401
    // and not 400.
    auto me = bearer_account(*accounts, r);
    if (!me) return Response::error(401, "unauthorized");
    // With false, malformed JSON gives a discarded value instead of an exception; that is no
    // object, so the next test answers 400.
    Json body = Json::parse(r.body, nullptr, false);
    // The actions rely on this: body.value("action", "") would throw if the key held something
    // other than a string.
    if (!body.is_object() || !body.contains("action") || !body["action"].is_string()) return bad_request();
    Context c{*store, *accounts, *me, *join_result};
    return action(c, body);
  };
}

}  // namespace

// join_result_ starts out pointing to an empty function. set_join_result_maker() replaces the
// function and not the pointer, so the handlers, which hold the same pointer, see the new one.
RoomsState::RoomsState(std::shared_ptr<Accounts> accounts, RoomsStore::FriendCheck are_friends,
                       std::chrono::milliseconds voice_expiry)
    : accounts_(std::move(accounts)),
      store_(std::make_shared<RoomsStore>(std::move(are_friends), RoomsStore::kPageSize, voice_expiry)),
      join_result_(std::make_shared<JoinResultMaker>()) {}

void RoomsState::set_join_result_maker(JoinResultMaker maker) {
  *join_result_ = std::move(maker);
}

void RoomsState::install(FakeServer& server) {
  server.on("POST", "/v1/rooms", route(accounts_, store_, join_result_, rooms_action));
  server.on("POST", "/v1/room-voice", route(accounts_, store_, join_result_, voice_action));
}

}  // namespace korvel::fake
