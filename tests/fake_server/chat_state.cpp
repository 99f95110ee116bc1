/*
 * Maps the HTTP chat routes onto a shared ChatStore. chat_route wraps history, send and edit: it
 * finds the account, parses the path into a Target, and then calls the route. read_route stands
 * before history and takes attachment paths out of the GET requests. Body and query readers here
 * check shape alone; friendship, lengths and attachment contents are judged by the store, whose
 * failures are passed on with their status and code.
 */
#include "fake_server/chat_state.hpp"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fake_server/bearer.hpp"
#include "fake_server/chat_json.hpp"
#include "fake_server/form_query.hpp"
#include "fake_server/framed_upload.hpp"
#include "fake_server/text.hpp"

namespace korvel::fake {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kChatsPrefix = "/v1/chats/";
constexpr std::string_view kMediaSuffix = "/media";
constexpr int kStatusOk = 200;

Response failure(const ChatFailure& f) {
  return Response::error(f.status, f.code);
}

Response bad_request() {
  return Response::error(400, chat_code::bad_request);
}

// The whole text must be a number in the signed 64-bit range: "12" gives 12, while "", "12x" and
// an overflowing number give none. A minus sign is accepted, so "-5" gives -5.
std::optional<std::int64_t> decimal(std::string_view text) {
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// What a path below /v1/chats/ names: the peer, lowercased, a message id when one follows, and whether the
// path goes on to that message's attachment.
struct Target {
  std::string peer;
  std::optional<std::int64_t> id;
  // Set only on a Target that also has an id, which is why media may dereference t.id.
  bool media = false;
};

// The path must begin with kChatsPrefix, because the prefix is cut off by length alone.
// "/v1/chats/AB/7/media" gives peer "ab", id 7 and media true; "/v1/chats/ab" gives only the peer.
// An empty peer, or a slash not followed by a number, gives none.
std::optional<Target> target_of(std::string_view path) {
  std::string_view rest = path.substr(kChatsPrefix.size());
  const auto slash = rest.find('/');
  Target t{to_lower(rest.substr(0, slash)), std::nullopt};
  if (t.peer.empty()) return std::nullopt;
  if (slash == std::string_view::npos) return t;
  std::string_view id = rest.substr(slash + 1);
  if (id.ends_with(kMediaSuffix)) {
    id.remove_suffix(kMediaSuffix.size());
    t.media = true;
  }
  t.id = decimal(id);
  if (!t.id) return std::nullopt;
  return t;
}

// An absent key and null are both no value; anything else must be an integer of the signed 64-bit range.
bool read_optional_id(const Json& object, const char* key, std::optional<std::int64_t>& out) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_number_integer()) return false;
  // A JSON number above the signed maximum is stored as unsigned, and the conversion below would
  // turn it into a negative id.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
    return false;
  out = it->get<std::int64_t>();
  return true;
}

// The pointer refers into the JSON object and is good only while that object lives. Null stands
// for both a missing key and a value that is not a string.
const std::string* text_member(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

bool read_media(const Json& object, std::optional<ChatMedia>& out) {
  auto it = object.find("media");
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_object()) return false;
  const std::string* name = text_member(*it, "name");
  const std::string* mime = text_member(*it, "mime");
  const std::string* data = text_member(*it, "data");
  if (!name || !mime || !data) return false;
  // The size is a placeholder until the store's checked_media decodes the data and sets it.
  out = ChatMedia{*name, *mime, *data, 0};
  return true;
}

std::optional<NewMessage> read_draft(const std::string& body) {
  Json object = Json::parse(body, nullptr, false);
  if (object.is_discarded() || !object.is_object()) return std::nullopt;
  // The pointers taken here point into object, so their text is copied into the NewMessage before
  // the function returns. An empty body is let through, since a draft with an attachment or a
  // forward may have no text.
  const std::string* client_id = text_member(object, "client_id");
  const std::string* text = text_member(object, "body");
  if (!client_id || client_id->empty() || !text) return std::nullopt;
  NewMessage m{*client_id, *text, std::nullopt, std::nullopt, std::nullopt};
  if (!read_optional_id(object, "reply_to", m.reply_to) || !read_optional_id(object, "forward", m.forward) ||
      !read_media(object, m.media))
    return std::nullopt;
  return m;
}

std::optional<HistoryQuery> read_query(std::string_view query) {
  HistoryQuery q;
  // Each key is paired with the field it fills. An absent key leaves its field empty, but
  // "before=" or "since=x" rejects the whole query. Giving both passes here and is refused by
  // ChatStore::history.
  for (auto [key, slot] : {std::pair{"before", &q.before}, std::pair{"since", &q.since}}) {
    auto value = form_value(query, key);
    if (!value) continue;
    *slot = decimal(*value);
    if (!*slot) return std::nullopt;
  }
  return q;
}

bool is_framed(const Request& request) {
  std::string type = to_lower(request.header("content-type"));
  // Parameters after a semicolon are dropped before the comparison. Without one, find returns npos
  // and substr keeps the whole type.
  return type.substr(0, type.find(';')) == kFramedType;
}

Response media(ChatStore& store, const Account& me, const Target& t, const MediaFaults& faults,
               const Request& request) {
  // Faults are looked up by path before the store is asked, so a configured fault answers even
  // when the message does not exist.
  if (auto fault = faults.find(request.path)) return fault_answer(*fault);
  auto found = store.media(me.id, t.peer, *t.id);
  if (!found) return failure(found.error());
  Response r;
  r.headers.emplace_back("Content-Type", found->mime);
  r.body = *found->bytes;
  return r;
}

Response history(ChatStore& store, const Account& me, const Target& t, const Request& request) {
  // An id in a GET path that is not for media names no page. A media path has an id too, so this
  // test would also stop it.
  if (t.id) return Response::error(404, "not_found");
  auto query = read_query(request.query);
  if (!query) return bad_request();
  auto page = store.history(me.id, t.peer, *query);
  return page ? Response::json(kStatusOk, page_json(*page)) : failure(page.error());
}

Response send(ChatStore& store, const Account& me, const Target& t, const Request& request) {
  if (t.id) return Response::error(404, "not_found");
  std::optional<NewMessage> draft;
  // Both branches fill the same draft type, so the store treats framed and JSON uploads alike from
  // here on. A broken frame keeps its own failure code, whereas a JSON draft that cannot be read
  // becomes bad_request.
  if (is_framed(request)) {
    auto framed = read_framed_upload(request.body);
    if (!framed) return failure(framed.error());
    draft = std::move(*framed);
  } else {
    draft = read_draft(request.body);
  }
  if (!draft) return bad_request();
  auto message = store.send(me.id, t.peer, *draft);
  return message ? Response::json(kStatusOk, message_json(*message)) : failure(message.error());
}

Response edit(ChatStore& store, const Account& me, const Target& t, const Request& request) {
  if (!t.id || t.media) return Response::error(404, "not_found");
  Json object = Json::parse(request.body, nullptr, false);
  // A body that failed to parse is a discarded value and so no object; it takes the same path to
  // 400 as a missing text.
  const std::string* text = object.is_object() ? text_member(object, "body") : nullptr;
  if (!text) return bad_request();
  auto message = store.edit(me.id, t.peer, *t.id, *text);
  return message ? Response::json(kStatusOk, message_json(*message)) : failure(message.error());
}

using Route = Response (*)(ChatStore&, const Account&, const Target&, const Request&);

// A route below /v1/chats/ that answers 401 without a live token and 404 for a path naming nothing.
Handler chat_route(std::shared_ptr<Accounts> accounts, std::shared_ptr<ChatStore> store, Route route) {
  return [accounts, store, route](const Request& r) {
    // The token is checked before the path, so a request without a live one gets 401 even where
    // the path names nothing.
    auto me = bearer_account(*accounts, r);
    if (!me) return Response::error(401, "unauthorized");
    auto target = target_of(r.path);
    if (!target) return Response::error(404, "not_found");
    return route(*store, *me, *target, r);
  };
}

// GET below /v1/chats/: an attachment, else a page of the conversation.
Handler read_route(std::shared_ptr<Accounts> accounts, std::shared_ptr<ChatStore> store,
                   std::shared_ptr<MediaFaults> faults) {
  Handler pages = chat_route(accounts, store, history);
  return [accounts, store, faults, pages](const Request& r) {
    // The prefix is tested here because target_of needs it and runs before authorization. A path
    // that gives no target goes on to pages, which answers 401 or 404 in the same order as the
    // other routes.
    auto target = r.path.starts_with(kChatsPrefix) ? target_of(r.path) : std::nullopt;
    if (!target || !target->media) return pages(r);
    auto me = bearer_account(*accounts, r);
    if (!me) return Response::error(401, "unauthorized");
    return media(*store, *me, *target, *faults, r);
  };
}

}  // namespace

ChatState::ChatState(std::shared_ptr<Accounts> accounts, ChatStore::FriendCheck are_friends,
                     std::size_t page_size)
    : accounts_(std::move(accounts)), faults_(std::make_shared<MediaFaults>()) {
  // The name lookup captures this shared pointer and not the ChatState, because the store lives on
  // in the routes after the ChatState is gone. Names are looked up when asked for, so the store
  // sees the current display name.
  std::shared_ptr<Accounts> users = accounts_;
  store_ = std::make_shared<ChatStore>(
      std::move(are_friends),
      [users](const std::string& id) -> std::optional<std::string> {
        auto account = users->find(id);
        if (!account) return std::nullopt;
        return account->display_name;
      },
      page_size);
}

void ChatState::install(FakeServer& server) {
  std::shared_ptr<Accounts> accounts = accounts_;
  std::shared_ptr<ChatStore> store = store_;
  // The list has its own exact path; the prefix used below ends in a slash and does not match it.
  server.on("GET", "/v1/chats", [accounts, store](const Request& r) {
    auto me = bearer_account(*accounts, r);
    if (!me) return Response::error(401, "unauthorized");
    return Response::json(kStatusOk, recent_json(store->recent(me->id)));
  });
  const std::string prefix(kChatsPrefix);
  server.on_prefix("GET", prefix, read_route(accounts, store, faults_));
  server.on_prefix("POST", prefix, chat_route(accounts, store, send));
  server.on_prefix("PATCH", prefix, chat_route(accounts, store, edit));
  install_media_fault_route(server, faults_);
}

}  // namespace korvel::fake
