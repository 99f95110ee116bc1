/*
 * Serves the profile, password, friends and invite routes over an account store and an in-memory
 * graph of friendships and requests. Each route is wrapped so that its bearer token is first
 * resolved to an account, which the route function then receives. Friend actions check and change
 * the graph under its mutex, while lookups in the account store happen outside that lock. The
 * handlers share ownership of both stores, and the setters at the end change the same graph
 * directly, so their effect shows in the next answer.
 */
#include "fake_server/social_state.hpp"

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>
#include <vector>

#include "fake_server/account_json.hpp"
#include "fake_server/form_query.hpp"
#include "fake_server/text.hpp"

namespace korvel::fake {

// Friendships are kept once per pair, smaller id first; requests as (from, to).
struct SocialState::Graph {
  using Pair = std::pair<std::string, std::string>;
  // Guards the three sets below. It is not recursive, so a function that locks it, such as
  // relation, must not be called with it held.
  std::mutex mutex;
  std::set<Pair> friendships;
  std::set<Pair> requests;
  std::set<std::string> no_invites;

  // minmax yields references, which the conversion to Pair copies. Both ("u2", "u1") and ("u1",
  // "u2") give ("u1", "u2"), so one lookup finds a friendship whichever side asks.
  static Pair friendship(const std::string& a, const std::string& b) { return std::minmax(a, b); }
};

namespace {

using Json = nlohmann::json;
using Graph = SocialState::Graph;

// Kept in lower case because the header's start is lowered before the comparison; the trailing
// space is part of the match.
constexpr std::string_view kBearer = "bearer ";
constexpr std::size_t kInviteGroup = 8;

namespace social_code {
constexpr const char* bad_request = "bad_request";
constexpr const char* unauthorized = "unauthorized";
constexpr const char* not_found = "not_found";
constexpr const char* conflict = "conflict";
constexpr const char* invalid_target = "invalid_target";
constexpr const char* forbidden = "forbidden";
}  // namespace social_code

// What a friend action needs to hold before it may run, and what it leaves behind.
enum class Action { request, accept, decline, cancel, remove };
constexpr std::pair<const char*, Action> kActions[] = {
    {"request", Action::request}, {"accept", Action::accept}, {"decline", Action::decline},
    {"cancel", Action::cancel},   {"remove", Action::remove},
};

std::optional<Account> account_of(const Accounts& accounts, const Request& request) {
  const std::string value = request.header("authorization");
  // A header of 7 characters or fewer has no token after the scheme and is refused before any
  // substr. Only the scheme ignores case; the token is passed on as sent.
  if (value.size() <= kBearer.size() || to_lower(value.substr(0, kBearer.size())) != kBearer)
    return std::nullopt;
  return accounts.account_of_token(value.substr(kBearer.size()));
}

std::optional<Json> read_object(const std::string& body) {
  // With exceptions turned off, malformed text comes back as a discarded value, so a bad body ends
  // as an empty optional instead of a throw.
  Json parsed = Json::parse(body, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

// The returned pointer points into the object, so that object must outlive its use. A missing key
// and a value that is not a string both give null.
const std::string* text_member(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// A fraction, or a number no avatar could be, reads as -1, which the avatar check refuses.
std::int64_t avatar_number(const Json& value) {
  // The library counts unsigned numbers as integers too, and its parser stores non-negative ones
  // as unsigned. This branch therefore takes the negative ones, which pass through unchanged.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  // The bound is tested before the conversion to a signed type, so a huge number cannot wrap into
  // range: 255 stays 255, while 256 becomes -1.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 255) return value.get<std::int64_t>();
  return -1;
}

// The statuses a real server would use for the codes the page knows.
int status_of(const std::string& code) {
  if (code == auth_code::nickname_taken) return 409;
  // Not 401: the client takes a 401 for an expired session and signs the user out.
  if (code == auth_code::invalid_credentials) return 403;
  return 400;
}

std::string users_json(const Accounts& accounts, std::vector<std::string> ids) {
  std::vector<Account> users;
  for (const auto& id : ids) {
    // An id without an account is left out of the list rather than failing the whole answer.
    if (auto account = accounts.find(id)) users.push_back(std::move(*account));
  }
  std::sort(users.begin(), users.end(),
            [](const Account& a, const Account& b) { return to_lower(a.nickname) < to_lower(b.nickname); });
  std::string out = "[";
  for (const auto& user : users) {
    // The opening bracket makes the size 1, so a comma goes before each user but the first.
    if (out.size() > 1) out += ',';
    out += user_json(user);
  }
  return out + "]";
}

Response roster(const Accounts& accounts, Graph& graph, const Account& me) {
  std::vector<std::string> friends, incoming, outgoing;
  bool can_invite = true;
  {
    // Ids are copied out in this block and the lock is released before the account store is asked
    // about them.
    std::lock_guard lock(graph.mutex);
    for (const auto& [a, b] : graph.friendships) {
      // The smaller id comes first in a pair, so the user may stand on either side and both must
      // be checked.
      if (a == me.id) friends.push_back(b);
      if (b == me.id) friends.push_back(a);
    }
    for (const auto& [from, to] : graph.requests) {
      if (to == me.id) incoming.push_back(from);
      if (from == me.id) outgoing.push_back(to);
    }
    can_invite = !graph.no_invites.contains(me.id);
  }
  Json online = Json::array();
  for (const auto& id : friends) {
    // A friend counts as online while the account store says they hold a token; no connection is
    // looked at.
    if (accounts.holds_token(id)) online.push_back(id);
  }
  std::string body =
      "{\"friends\":" + users_json(accounts, friends) + ",\"incoming\":" + users_json(accounts, incoming) +
      ",\"outgoing\":" + users_json(accounts, outgoing) +
      ",\"can_invite\":" + (can_invite ? "true" : "false") + ",\"online_ids\":" + online.dump() + "}";
  return Response::json(200, std::move(body));
}

// The answer is from the side of `me`: with a request (u1, u2) stored, u2 asking about u1 gets
// "incoming" and u1 asking about u2 gets "outgoing". Takes the graph lock itself.
const char* relation(Graph& graph, const std::string& me, const std::string& other) {
  if (me == other) return "self";
  std::lock_guard lock(graph.mutex);
  if (graph.friendships.contains(Graph::friendship(me, other))) return "friend";
  if (graph.requests.contains({other, me})) return "incoming";
  if (graph.requests.contains({me, other})) return "outgoing";
  return "none";
}

Response search(const Accounts& accounts, Graph& graph, const Account& me, const Request& request) {
  auto nickname = form_value(request.query, "nickname");
  if (!nickname) return Response::error(400, social_code::bad_request);
  // A malformed nickname answers 400, which keeps it apart from the 404 for a well-formed one that
  // nobody has.
  if (!is_valid_nickname(*nickname)) return Response::error(400, std::string(auth_code::invalid_nickname));
  auto found = accounts.find_by_nickname(*nickname);
  if (!found) return Response::error(404, social_code::not_found);
  std::string body =
      "{\"user\":" + user_json(*found) + ",\"relation\":\"" + relation(graph, me.id, found->id) + "\"}";
  return Response::json(200, std::move(body));
}

// Under the graph lock: whether the action may run between `me` and `other`, and its change when it may.
Response apply(Graph& graph, Action action, const std::string& me, const std::string& other) {
  // Friendships are looked up by the ordered pair, but requests by direction, since accepting and
  // declining belong to the receiver and cancelling to the sender.
  const Graph::Pair pair = Graph::friendship(me, other);
  const bool friends = graph.friendships.contains(pair);
  const bool sent = graph.requests.contains({me, other});
  const bool received = graph.requests.contains({other, me});
  switch (action) {
    case Action::request:
      if (me == other) return Response::error(400, social_code::invalid_target);
      // Either side's pending request or an existing friendship means the page's view is out of date.
      if (friends || sent || received) return Response::error(409, social_code::conflict);
      graph.requests.insert({me, other});
      break;
    case Action::accept:
      if (!received) return Response::error(409, social_code::conflict);
      // The request goes and the friendship comes under one hold of the lock, so no reader sees
      // both or neither.
      graph.requests.erase({other, me});
      graph.friendships.insert(pair);
      break;
    case Action::decline:
      if (!received) return Response::error(409, social_code::conflict);
      graph.requests.erase({other, me});
      break;
    case Action::cancel:
      if (!sent) return Response::error(409, social_code::conflict);
      graph.requests.erase({me, other});
      break;
    case Action::remove:
      if (!friends) return Response::error(409, social_code::conflict);
      // The ordered pair lets either friend end the friendship, whoever sent the request.
      graph.friendships.erase(pair);
      break;
  }
  return Response::empty(204);
}

Response friend_action(const Accounts& accounts, Graph& graph, Action action, const Account& me,
                       const Request& request) {
  auto object = read_object(request.body);
  // The pointer refers to text inside `object`, which therefore stays alive to the end of the
  // function.
  const std::string* user_id = object ? text_member(*object, "user_id") : nullptr;
  if (!user_id) return Response::error(400, social_code::bad_request);
  auto other = accounts.find(*user_id);
  if (!other) return Response::error(404, social_code::not_found);
  // Held across the checks and the change in apply. Of two accepts of one request arriving
  // together, the first succeeds and the second finds no request and gets 409.
  std::lock_guard lock(graph.mutex);
  return apply(graph, action, me.id, other->id);
}

// The 32 digits that registration takes, shown in groups the way the invite dialog hands them out.
std::string grouped(const std::string& digits) {
  std::string out;
  // 32 digits become four groups of 8 joined by three dashes, 35 characters in all. substr stops
  // at the end of the string, so a shorter last group would also be kept.
  for (std::size_t i = 0; i < digits.size(); i += kInviteGroup) {
    if (!out.empty()) out += '-';
    out += digits.substr(i, kInviteGroup);
  }
  return out;
}

Response invite(Accounts& accounts, Graph& graph, const Account& me) {
  {
    std::lock_guard lock(graph.mutex);
    // The permission is read under the lock, which is released before the account store issues the
    // code.
    if (graph.no_invites.contains(me.id)) return Response::error(403, social_code::forbidden);
  }
  return Response::json(201, "{\"code\":\"" + grouped(accounts.issue_invite()) + "\"}");
}

Response update_profile(Accounts& accounts, const Account& me, const Request& request) {
  auto object = read_object(request.body);
  if (!object) return Response::error(400, social_code::bad_request);
  const std::string* display_name = text_member(*object, "display_name");
  const std::string* nickname = text_member(*object, "nickname");
  const std::string* status = text_member(*object, "status");
  auto avatar = object->find("avatar_id");
  // All four members are required although the method is PATCH; a request with only a nickname
  // gets 400. The avatar need only be a number here, as its range is left to the account store.
  if (!display_name || !nickname || !status || avatar == object->end() || !avatar->is_number()) {
    return Response::error(400, social_code::bad_request);
  }
  auto updated = accounts.update_profile(me.id, {*display_name, *nickname, avatar_number(*avatar), *status});
  if (!updated) return Response::error(status_of(updated.error()), updated.error());
  // Answers with the account the update returned, because `me` still holds the values from before
  // it.
  return Response::json(200, "{\"user\":" + user_json(*updated) + "}");
}

Response change_password(Accounts& accounts, const Account& me, const Request& request) {
  auto object = read_object(request.body);
  const std::string* current = object ? text_member(*object, "current_password") : nullptr;
  const std::string* next = object ? text_member(*object, "new_password") : nullptr;
  if (!current || !next) return Response::error(400, social_code::bad_request);
  // The current password goes along with the new one, so the account store decides on both, and
  // its error code is turned into a status by status_of.
  auto changed = accounts.change_password(me.id, *current, *next);
  if (!changed) return Response::error(status_of(changed.error()), changed.error());
  return Response::empty(204);
}

// A route that answers 401 to a request without a live token and otherwise runs `h` for its account.
template <class H>
Handler signed_in(std::shared_ptr<Accounts> accounts, H h) {
  return [accounts, h = std::move(h)](const Request& r) {
    // The token is resolved on each request, not at installation, so a handler gets the account as
    // it stands at that moment.
    auto me = account_of(*accounts, r);
    if (!me) return Response::error(401, social_code::unauthorized);
    return h(*me, r);
  };
}

}  // namespace

SocialState::SocialState(std::shared_ptr<Accounts> accounts)
    : accounts_(std::move(accounts)), graph_(std::make_shared<Graph>()) {}

void SocialState::install(FakeServer& server) {
  // Handlers capture these shared pointers and not `this`, so they keep working on the same data
  // after the SocialState object is gone.
  std::shared_ptr<Accounts> accounts = accounts_;
  std::shared_ptr<Graph> graph = graph_;
  server.on("GET", "/v1/profile", signed_in(accounts, [](const Account& me, const Request&) {
              return Response::json(200, "{\"user\":" + user_json(me) + "}");
            }));
  server.on("PATCH", "/v1/profile", signed_in(accounts, [accounts](const Account& me, const Request& r) {
              return update_profile(*accounts, me, r);
            }));
  server.on("POST", "/v1/auth/password", signed_in(accounts, [accounts](const Account& me, const Request& r) {
              return change_password(*accounts, me, r);
            }));
  server.on("GET", "/v1/friends", signed_in(accounts, [accounts, graph](const Account& me, const Request&) {
              return roster(*accounts, *graph, me);
            }));
  server.on("GET", "/v1/friends/search",
            signed_in(accounts, [accounts, graph](const Account& me, const Request& r) {
              return search(*accounts, *graph, me, r);
            }));
  for (const auto& [name, action] : kActions) {
    // One route per table entry: "accept" becomes POST /v1/friends/accept. The action is copied
    // into its handler, so all five share friend_action and differ only in that value.
    server.on("POST", std::string("/v1/friends/") + name,
              signed_in(accounts, [accounts, graph, action = action](const Account& me, const Request& r) {
                return friend_action(*accounts, *graph, action, me, r);
              }));
  }
  server.on("POST", "/v1/friends/invite",
            signed_in(accounts, [accounts, graph](const Account& me, const Request&) {
              return invite(*accounts, *graph, me);
            }));
}

void SocialState::make_friends(const std::string& a, const std::string& b) {
  std::lock_guard lock(graph_->mutex);
  // Pending requests in both directions are cleared so that the pair is not listed as friends and
  // as a request at once. Repeating the call changes nothing.
  graph_->requests.erase({a, b});
  graph_->requests.erase({b, a});
  graph_->friendships.insert(Graph::friendship(a, b));
}

void SocialState::add_request(const std::string& from, const std::string& to) {
  std::lock_guard lock(graph_->mutex);
  graph_->requests.insert({from, to});
}

// The set holds those who are denied, so a user never mentioned here may invite.
void SocialState::set_can_invite(const std::string& user_id, bool allowed) {
  std::lock_guard lock(graph_->mutex);
  if (allowed) {
    graph_->no_invites.erase(user_id);
  } else {
    graph_->no_invites.insert(user_id);
  }
}

std::function<bool(const std::string&, const std::string&)> SocialState::friendship_check() const {
  // The returned function shares the graph and reads it at each call, so later changes to
  // friendships count. Its signature fits the check that RoomsStore takes.
  return [graph = graph_](const std::string& a, const std::string& b) {
    std::lock_guard lock(graph->mutex);
    return graph->friendships.contains(Graph::friendship(a, b));
  };
}

}  // namespace korvel::fake
