/*
 * Answers the sign-in routes over one Accounts object: a handler reads the body or the bearer
 * token, asks Accounts, and turns the result into a status and JSON. Registration and login both
 * end in signed_in, which issues the token that later requests carry in their Authorization
 * header. The routes and the AuthState methods share the same Accounts, so a token issued or
 * revoked through the class counts on the routes at once.
 */
#include "fake_server/auth_state.hpp"

#include <nlohmann/json.hpp>

#include "fake_server/account_json.hpp"
#include "fake_server/text.hpp"

namespace korvel::fake {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kBearer = "bearer ";
constexpr const char* kBadRequest = "bad_request";
constexpr const char* kUnauthorized = "unauthorized";

// The members a route needs, or nothing when the body is not an object holding them with the right types.
std::optional<Json> read_object(const std::string& body) {
  // With exceptions turned off, malformed text gives a discarded value instead of throwing, so bad
  // JSON and a non-object body such as [1] end the same way.
  Json parsed = Json::parse(body, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

const std::string* text_member(const Json& object, const char* key) {
  auto it = object.find(key);
  // The pointer refers into `object`, so it is valid only while that object lives; null covers
  // both a missing key and a value of another type.
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

std::optional<std::string> bearer_token(const Request& request) {
  const std::string value = request.header("authorization");
  // The <= also refuses a bare "Bearer " with no token after it. Only the scheme is lowercased for
  // the comparison; the token keeps its case.
  if (value.size() <= kBearer.size() || to_lower(value.substr(0, kBearer.size())) != kBearer)
    return std::nullopt;
  return value.substr(kBearer.size());
}

Response signed_in(Accounts& accounts, const Account& account) {
  std::string body =
      "{\"token\":" + Json(accounts.issue_token(account.id)).dump() + ",\"user\":" + user_json(account) + "}";
  return Response::json(200, std::move(body));
}

int status_of(const std::string& code) {
  if (code == auth_code::nickname_taken) return 409;
  if (code == auth_code::invalid_credentials) return 401;
  return 400;
}

// A fraction, a negative number or one too large to be an avatar all read as -1, which no avatar is.
std::int64_t avatar_number(const Json& value) {
  // Tested first because is_number_integer is also true for unsigned values: 300 gives -1 here,
  // while 1.5 is neither kind and gets -1 below.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    return n <= 255 ? static_cast<std::int64_t>(n) : -1;
  }
  return value.is_number_integer() ? value.get<std::int64_t>() : -1;
}

Response do_register(Accounts& accounts, const Request& request) {
  auto object = read_object(request.body);
  if (!object) return Response::error(400, kBadRequest);
  const std::string* invite = text_member(*object, "invite");
  const std::string* nickname = text_member(*object, "nickname");
  const std::string* display_name = text_member(*object, "display_name");
  const std::string* password = text_member(*object, "password");
  auto avatar = object->find("avatar_id");
  if (!invite || !nickname || !display_name || !password || avatar == object->end() || !avatar->is_number()) {
    return Response::error(400, kBadRequest);
  }
  const std::int64_t avatar_id = avatar_number(*avatar);
  auto created = accounts.create({*nickname, *display_name, *password, avatar_id}, *invite);
  if (!created) return Response::error(status_of(created.error()), created.error());
  return signed_in(accounts, *created);
}

Response do_login(Accounts& accounts, const Request& request) {
  auto object = read_object(request.body);
  // A body that is no object leaves both pointers null, so the one test below covers it along with
  // missing members.
  const std::string* nickname = object ? text_member(*object, "nickname") : nullptr;
  const std::string* password = object ? text_member(*object, "password") : nullptr;
  if (!nickname || !password) return Response::error(400, kBadRequest);
  auto account = accounts.check_password(*nickname, *password);
  if (!account) return Response::error(status_of(account.error()), account.error());
  return signed_in(accounts, *account);
}

// A request with a live token is also a sign of life of its session (accounts.hpp).
std::optional<Account> account_of(Accounts& accounts, const Request& request) {
  auto token = bearer_token(request);
  return token ? accounts.authenticate(*token) : std::nullopt;
}

}  // namespace

AuthState::AuthState() : accounts_(std::make_shared<Accounts>()) {}

void AuthState::install(FakeServer& server) {
  // Every route lambda copies this shared_ptr, which keeps the accounts alive after the AuthState
  // is gone; capturing `this` would not.
  std::shared_ptr<Accounts> accounts = accounts_;
  server.on("POST", "/v1/auth/register", [accounts](const Request& r) { return do_register(*accounts, r); });
  server.on("POST", "/v1/auth/login", [accounts](const Request& r) { return do_login(*accounts, r); });
  server.on("GET", "/v1/auth/me", [accounts](const Request& r) {
    auto account = account_of(*accounts, r);
    if (!account) return Response::error(401, kUnauthorized);
    return Response::json(200, "{\"user\":" + user_json(*account) + "}");
  });
  server.on("HEAD", "/v1/auth/me",
            [accounts](const Request& r) { return Response::empty(account_of(*accounts, r) ? 200 : 401); });
  server.on("POST", "/v1/auth/logout", [accounts](const Request& r) {
    auto token = bearer_token(r);
    // account_of_token checks the token without counting the request as a sign of life. A second
    // logout with the same token gets 401, since the first revoked it.
    if (!token || !accounts->account_of_token(*token)) return Response::error(401, kUnauthorized);
    accounts->revoke_token(*token);
    return Response::empty(204);
  });
}

std::string AuthState::issue_invite() {
  return accounts_->issue_invite();
}

Expected<Account, std::string> AuthState::add_user(const NewAccount& input) {
  // The nullopt leaves out the invite check; the field and nickname checks still apply.
  return accounts_->create(input, std::nullopt);
}

std::string AuthState::issue_token(const std::string& user_id) {
  return accounts_->issue_token(user_id);
}
void AuthState::revoke_token(const std::string& token) {
  accounts_->revoke_token(token);
}
void AuthState::revoke_tokens_of(const std::string& user_id) {
  accounts_->revoke_tokens_of(user_id);
}

// Const although it can update the token's last request: the shared_ptr is const here, not the
// Accounts it points to.
std::optional<Account> AuthState::authenticate(const Request& request) const {
  return account_of(*accounts_, request);
}

}  // namespace korvel::fake
