// What a friend sees of another through the roster's presence, and the nickname search, on the wire.

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "curl_client.hpp"
#include "fake_server/auth_state.hpp"
#include "fake_server/fake_server.hpp"
#include "fake_server/social_state.hpp"
#include "test_certificates.hpp"

namespace korvel::fake {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;
using testing::CurlClient;
using testing::Reply;

class SocialWireTest : public ::testing::Test {
 protected:
  SocialWireTest() : server_(testing::test_certificates()), social_(auth_.accounts()) {
    auth_.install(server_);
    social_.install(server_);
    // Presence is measured on now_ and not on the real clock, so time passes only when a test
    // moves it and the 40 s window needs no waiting.
    auth_.accounts()->set_presence(40s, [this] { return now_; });
    anna_ = auth_.add_user({"zari_anna", "Анна", "secret-anna", 1}).value().id;
    boris_ = auth_.add_user({"zari_boris", "Борис", "secret-boris", 2}).value().id;
    social_.make_friends(anna_, boris_);
    // Only Anna gets a token here. Boris has none, so each test starts with him never signed in.
    anna_token_ = auth_.issue_token(anna_);
  }

  Reply call(const std::string& method, const std::string& path, const std::string& token) {
    return client_.send(method, server_.base_url() + path, "", {"Authorization: Bearer " + token});
  }
  // Whether Anna's roster lists Boris as online.
  bool boris_online() {
    Reply roster = call("GET", "/friends", anna_token_);
    EXPECT_EQ(roster.status, 200) << roster.body;
    // Compares the whole list, so it also fails if anyone besides Boris is shown. Anna's own
    // requests must not put her in it.
    return Json::parse(roster.body)["online_ids"] == Json::array({boris_});
  }

  // Declared before the server and the state, so it is set before they are built and outlives
  // them; the clock given to set_presence reads it through this.
  std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
  FakeServer server_;
  AuthState auth_;
  SocialState social_;
  CurlClient client_{testing::test_certificates().ca_file};
  std::string anna_, boris_, anna_token_;
};

TEST_F(SocialWireTest, AFriendIsOnlineOnlyWhileTheirRequestsKeepComing) {
  EXPECT_FALSE(boris_online()) << "never signed in";
  // Issuing a token counts as activity by itself, with no request made yet.
  const std::string here = auth_.issue_token(boris_);
  EXPECT_TRUE(boris_online()) << "right after the sign-in";

  now_ += 39s;
  EXPECT_TRUE(boris_online()) << "39 s after the sign-in, inside the window";
  now_ += 2s;
  EXPECT_FALSE(boris_online()) << "41 s without a request: the client was closed";

  EXPECT_EQ(call("HEAD", "/auth/me", here).status, 200);
  EXPECT_TRUE(boris_online()) << "the keepalive brings him back";
  // Four steps of 15 s make 60 s, more than the window, so he stays online only if each HEAD
  // request starts it afresh.
  for (int i = 0; i < 4; ++i) {
    now_ += 15s;
    EXPECT_EQ(call("HEAD", "/auth/me", here).status, 200);
    EXPECT_TRUE(boris_online()) << "keepalive " << i;
  }
  now_ += 10s;
  EXPECT_EQ(call("GET", "/friends", here).status, 200);
  // Now 45 s have passed since the last keepalive but only 35 s since the roster request, so that
  // request must have counted.
  now_ += 35s;
  EXPECT_TRUE(boris_online()) << "any request counts, not only the keepalive";

  EXPECT_EQ(call("GET", "/auth/me", "not-a-token").status, 401);
  EXPECT_EQ(
      client_.send("POST", server_.base_url() + "/auth/logout", "", {"Authorization: Bearer " + here}).status,
      204);
  // The clock has not moved since the last check, so only the sign-out can have taken him offline.
  EXPECT_FALSE(boris_online()) << "offline at once after signing out, inside the window";
}

TEST_F(SocialWireTest, AnotherLiveSessionKeepsAFriendOnline) {
  // Two tokens for one account; signing out with the first must leave the second valid.
  const std::string desk = auth_.issue_token(boris_);
  const std::string laptop = auth_.issue_token(boris_);
  EXPECT_EQ(
      client_.send("POST", server_.base_url() + "/auth/logout", "", {"Authorization: Bearer " + desk}).status,
      204);
  EXPECT_TRUE(boris_online()) << "the laptop is still signed in";

  now_ += 41s;
  EXPECT_FALSE(boris_online()) << "and then closed without signing out";
  // Falling out of the window does not end the session: the old token is still accepted and brings
  // him back.
  EXPECT_EQ(call("HEAD", "/auth/me", laptop).status, 200);
  EXPECT_TRUE(boris_online());
  auth_.revoke_tokens_of(boris_);
  EXPECT_FALSE(boris_online()) << "an expired session is offline at once";
}

// The page sends the nickname in the stored form, lower case; a search in another case finds nobody, so that
// a page that stopped normalising fails against this server as it would against a real one.
TEST_F(SocialWireTest, SearchMatchesTheNicknameExactly) {
  // Stored with its capitals, which shows that the search folds neither the query nor the stored
  // nickname.
  auth_.add_user({"Mixed_Case", "Смешанный", "secret-mixed", 3}).value();
  const struct {
    const char* query;
    long status;
    const char* nickname;  // of the match
  } cases[] = {
      {"zari_boris", 200, "zari_boris"}, {"ZARI_BORIS", 404, nullptr}, {"Zari_Boris", 404, nullptr},
      {"Mixed_Case", 200, "Mixed_Case"}, {"mixed_case", 404, nullptr}, {"zari_bori", 404, nullptr},
  };
  // The last row is a nickname cut by one letter, so a search by prefix would fail it. A null
  // nickname marks the rows where nobody is found.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    Reply reply = call("GET", std::string("/friends/search?nickname=") + c.query, anna_token_);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    if (c.nickname) {
      EXPECT_EQ(Json::parse(reply.body)["user"]["nickname"], c.nickname);
    } else {
      EXPECT_EQ(reply.body, R"({"error":"not_found"})");
    }
  }
}

}  // namespace
}  // namespace korvel::fake
