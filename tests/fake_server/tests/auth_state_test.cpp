// The stateful sign-in as the client and the browser tests meet it on the wire.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "curl_client.hpp"
#include "fake_server/auth_state.hpp"
#include "fake_server/fake_server.hpp"
#include "test_certificates.hpp"

namespace korvel::fake {
namespace {

using testing::CurlClient;
using testing::Reply;
using Json = nlohmann::json;

// `times` counts pieces, not bytes: 33 times "я" is 33 letters in 66 bytes of UTF-8.
std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += piece;
  return out;
}

// `shape` holds 'h' for any lowercase hex digit and other characters for themselves.
bool has_shape(const std::string& text, std::string_view shape) {
  // Equal lengths are settled first, so that shape[i] below stays in range.
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool hex = (text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f');
    if (shape[i] == 'h' ? !hex : text[i] != shape[i]) return false;
  }
  return true;
}

// The framework builds a new fixture for each test, so users, invites and tokens of one test do
// not reach another. The client is given the CA file that belongs to the server's certificates.
class AuthStateTest : public ::testing::Test {
 protected:
  AuthStateTest() : server_(testing::test_certificates()), client_(testing::test_certificates().ca_file) {
    auth_.install(server_);
  }

  // A null body is sent as empty text, as for a sign-out; dumping it would send the word null
  // instead.
  Reply post(const std::string& path, const Json& body, const std::string& token = {}) {
    return client_.send("POST", server_.base_url() + path, body.is_null() ? "" : body.dump(),
                        auth_header(token));
  }
  // Takes the method as an argument because HEAD requests go through it too.
  Reply get(const std::string& method, const std::string& path, const std::string& token) {
    return client_.send(method, server_.base_url() + path, "", auth_header(token));
  }
  static std::vector<std::string> auth_header(const std::string& token) {
    // An empty token sends no header at all, which is a different case from a header with an
    // unknown token.
    if (token.empty()) return {};
    return {"Authorization: Bearer " + token};
  }
  // Every field is acceptable as it stands, so a test can spoil one and know what caused the
  // refusal. The quotes and Cyrillic letters in the display name exercise JSON escaping and UTF-8
  // on the way there and back.
  Json registration(const std::string& invite, const std::string& nickname) {
    return {{"invite", invite},
            {"nickname", nickname},
            {"display_name", "Алиса \"А\""},
            {"password", "secret1"},
            {"avatar_id", 3}};
  }

  // Members are built in this order and destroyed in reverse, so the client goes first and the
  // server last.
  FakeServer server_;
  AuthState auth_;
  CurlClient client_;
};

TEST_F(AuthStateTest, RegisterLoginCheckAndSignOut) {
  const std::string invite = auth_.issue_invite();
  EXPECT_TRUE(has_shape(invite, std::string(32, 'h'))) << invite;

  Reply registered = post("/auth/register", registration(invite, "Alice_1"));
  ASSERT_EQ(registered.status, 200) << registered.body;
  const Json signed_in = Json::parse(registered.body);
  const Json user = signed_in["user"];
  const std::string id = user["id"];
  // Index 14 holds the version digit and index 19 the variant, one of 8, 9, a or b. The shape is
  // checked first, which also guarantees that id[19] exists.
  EXPECT_TRUE(has_shape(id, "hhhhhhhh-hhhh-4hhh-hhhh-hhhhhhhhhhhh") &&
              std::string_view("89ab").find(id[19]) != std::string_view::npos)
      << "a lowercase version 4 UUID: " << id;
  EXPECT_EQ(user["nickname"], "Alice_1");
  EXPECT_EQ(user["display_name"], "Алиса \"А\"");
  EXPECT_EQ(user["avatar_id"], 3);
  EXPECT_EQ(user["status"], "online");
  // The nickname is a new one, so only the spent invite can be the reason.
  EXPECT_EQ(post("/auth/register", registration(invite, "other")).body, R"({"error":"invalid_invite"})")
      << "an invite is good for one registration";

  // The nickname is written in another case than at registration. The next login differs only in
  // its password, which shows that the password alone was refused here.
  Reply wrong = post("/auth/login", {{"nickname", "alice_1"}, {"password", "secret2"}});
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(wrong.body, R"({"error":"invalid_credentials"})");
  Reply login = post("/auth/login", {{"nickname", "alice_1"}, {"password", "secret1"}});
  ASSERT_EQ(login.status, 200) << login.body;
  const std::string token = Json::parse(login.body)["token"];
  // Each sign-in gets a token of its own; the one from the registration stays live and is used
  // again at the end.
  EXPECT_NE(token, signed_in["token"].get<std::string>());

  Reply me = get("GET", "/auth/me", token);
  EXPECT_EQ(me.status, 200);
  EXPECT_EQ(Json::parse(me.body)["user"], user);
  Reply head = get("HEAD", "/auth/me", token);
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.body, "");
  EXPECT_EQ(get("HEAD", "/auth/me", "nonsense").status, 401);
  EXPECT_EQ(get("GET", "/auth/me", "").status, 401);

  EXPECT_EQ(post("/auth/logout", nullptr, token).status, 204);
  EXPECT_EQ(get("GET", "/auth/me", token).status, 401);
  // The token is already gone, so a second sign-out is refused like any unknown token.
  EXPECT_EQ(post("/auth/logout", nullptr, token).status, 401);

  const std::string first_token = signed_in["token"];
  EXPECT_EQ(get("GET", "/auth/me", first_token).status, 200) << "signing out one token leaves the others";
  // Revoked directly on the state, without a request, and the next request already sees it.
  auth_.revoke_token(first_token);
  EXPECT_EQ(get("HEAD", "/auth/me", first_token).status, 401);
}

TEST_F(AuthStateTest, RegistrationRefusalsCarryThePageCodes) {
  ASSERT_TRUE(auth_.add_user({"taken", "Taken", "secret1", 1}));
  struct Case {
    const char* name;
    std::string field;
    // Held as JSON so that a case can send the wrong type: the number 3.5 is a bad avatar, whereas
    // the text "3" is a bad request.
    Json value;
    int status;
    std::string code;
  };
  const Case cases[] = {
      {"avatar above six", "avatar_id", 7, 400, "invalid_avatar"},
      {"avatar zero", "avatar_id", 0, 400, "invalid_avatar"},
      {"avatar with a fraction", "avatar_id", 3.5, 400, "invalid_avatar"},
      {"nickname taken in another case", "nickname", "TAKEN", 409, "nickname_taken"},
      {"nickname too short", "nickname", "ab", 400, "invalid_nickname"},
      {"nickname with a hyphen", "nickname", "ab-c", 400, "invalid_nickname"},
      {"blank display name", "display_name", "   ", 400, "invalid_display_name"},
      {"display name of 33 letters", "display_name", repeat("я", 33), 400, "invalid_display_name"},
      {"password of 5 letters", "password", "12345", 400, "invalid_password"},
      {"unknown invite", "invite", "00000000000000000000000000000000", 400, "invalid_invite"},
      {"avatar not a number", "avatar_id", "3", 400, "bad_request"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh invite for each case keeps a spent one from causing the refusal. The nickname stays
    // the same throughout, so the registration after the loop succeeds only if no refused attempt
    // has taken it.
    Json body = registration(auth_.issue_invite(), "fresh_name");
    body[c.field] = c.value;
    Reply reply = post("/auth/register", body);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body, Json({{"error", c.code}}).dump());
  }
  // Limits count letters, not bytes: 32 two-byte letters are a valid name.
  Json at_limits = registration(auth_.issue_invite(), "fresh_name");
  at_limits["display_name"] = repeat("я", 32);
  EXPECT_EQ(post("/auth/register", at_limits).status, 200) << "refusals must not have spent the nickname";
}

}  // namespace
}  // namespace korvel::fake
