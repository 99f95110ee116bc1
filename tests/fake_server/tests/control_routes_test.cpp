// The test-only control routes as an end-to-end test calls them from outside the server's process.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "curl_client.hpp"
#include "fake_server/auth_state.hpp"
#include "fake_server/control_routes.hpp"
#include "fake_server/fake_server.hpp"
#include "test_certificates.hpp"

namespace korvel::fake {
namespace {

using testing::CurlClient;
using testing::Reply;

// Runs a server in the test's own process and talks to its control routes over HTTPS, as an
// outside test would. The fixture installs the sign-in routes and the control routes on one
// server, and both work on the same accounts, so a token revoked through a control route is
// refused by /auth/me. Accounts and tokens are made by direct calls on the auth state and
// therefore leave no trace in the request list. Control addresses start at origin(), API addresses
// at the server's base URL, which adds /v1.
class ControlRoutesTest : public ::testing::Test {
 protected:
  ControlRoutesTest() : server_(testing::test_certificates()), client_(testing::test_certificates().ca_file) {
    auth_.install(server_);
    install_control_routes(server_, auth_.accounts());
  }

  std::string origin() const { return "https://127.0.0.1:" + std::to_string(server_.port()); }
  // The query comes with its question mark, so an empty string sends the request without any
  // query.
  Reply revoke(const std::string& query) {
    return client_.send("POST", origin() + "/test/revoke-tokens" + query);
  }
  // Tells whether a token still works: 200 while it is valid, 401 once it is revoked.
  long me_status(const std::string& token) {
    return client_.send("GET", server_.base_url() + "/auth/me", "", {"Authorization: Bearer " + token})
        .status;
  }
  // Returns the new user's id, or an empty string with a recorded failure if the account is
  // refused.
  std::string signed_up(const std::string& nickname) {
    auto account = auth_.add_user({nickname, nickname, "secret1", 1});
    EXPECT_TRUE(account) << nickname;
    return account ? account->id : std::string();
  }

  FakeServer server_;
  AuthState auth_;
  CurlClient client_;
};

TEST_F(ControlRoutesTest, RevokesEveryTokenOfTheNamedUserOnly) {
  const std::string alice = signed_up("alice");
  const std::string bob = signed_up("bob_1");
  const std::string alice_here = auth_.issue_token(alice);
  const std::string alice_there = auth_.issue_token(alice);
  const std::string bob_token = auth_.issue_token(bob);

  // The nickname is given in capitals although the account is "alice": the match ignores case.
  Reply reply = revoke("?nickname=ALICE");
  EXPECT_EQ(reply.status, 204) << reply.body;
  EXPECT_EQ(me_status(alice_here), 401);
  EXPECT_EQ(me_status(alice_there), 401);
  EXPECT_EQ(me_status(bob_token), 200) << "another user's session stays";
  // This token is issued after the revocation, which ends the existing sessions without closing
  // the account.
  EXPECT_EQ(me_status(auth_.issue_token(alice)), 200) << "a later sign-in works again";
}

// A held request waits in the server until the release; meanwhile the waiting count says it arrived.
TEST_F(ControlRoutesTest, HoldsAnApiRequestUntilReleased) {
  const std::string token = auth_.issue_token(signed_up("alice"));
  // The same method and path name the gate for hold, waiting and release. The slashes are escaped
  // for the query, and %2Fv1%2Fauth%2Fme stands for /v1/auth/me.
  const std::string gate = "?method=GET&path=%2Fv1%2Fauth%2Fme";
  // The gate has to be closed before the request is sent, or the request could pass through
  // unheld.
  ASSERT_EQ(client_.send("POST", origin() + "/test/hold" + gate).status, 204);

  // The request blocks until the release, so it runs on its own thread with its own client while
  // client_ goes on asking for the waiting count.
  auto held = std::async(std::launch::async, [&] {
    CurlClient other(testing::test_certificates().ca_file);
    return other.send("GET", server_.base_url() + "/auth/me", "", {"Authorization: Bearer " + token}).status;
  });
  // The request reaches the server at an unknown moment, so the count is polled; the ten seconds
  // keep a lost request from hanging the loop.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string waiting;
  while (std::chrono::steady_clock::now() < deadline) {
    waiting = client_.send("GET", origin() + "/test/waiting" + gate).body;
    if (waiting == R"({"waiting":1})") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(waiting, R"({"waiting":1})");
  // A wait of zero only looks at the state: timeout means that the request has no answer yet.
  EXPECT_EQ(held.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

  EXPECT_EQ(client_.send("POST", origin() + "/test/release" + gate).status, 204);
  // get() waits for the thread, so the count read next is taken after the held request has
  // finished.
  EXPECT_EQ(held.get(), 200);
  EXPECT_EQ(client_.send("GET", origin() + "/test/waiting" + gate).body, R"({"waiting":0})");
}

// What an end-to-end test checks to see that the host asked nothing of the server: the API's requests in
// order, without the test's own calls and without queries.
TEST_F(ControlRoutesTest, ListsTheApiRequestsInArrivalOrder) {
  const std::string token = auth_.issue_token(signed_up("alice"));
  const std::string requests = origin() + "/test/requests";
  // Signing up and issuing the token went past HTTP, so the list has to start out empty.
  ASSERT_EQ(client_.send("GET", requests).body, "[]");
  client_.send("GET", server_.base_url() + "/auth/me", "", {"Authorization: Bearer " + token});
  ASSERT_EQ(revoke("?nickname=alice").status, 204);
  // Sent without a token and with its answer ignored: what counts is that the request is listed,
  // and without its query.
  client_.send("POST", server_.base_url() + "/friends/search?nickname=a+b", "{}");

  Reply reply = client_.send("GET", requests);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body,
            R"([{"method":"GET","path":"/v1/auth/me"},{"method":"POST","path":"/v1/friends/search"}])");
  EXPECT_EQ(client_.send("GET", requests).body, reply.body) << "the listing does not list itself";
}

TEST_F(ControlRoutesTest, RefusesWhatNamesNothing) {
  signed_up("alice");
  struct Case {
    const char* name;
    std::string method;
    std::string target;
    long status;
    std::string body;
  };
  const std::string bad = R"({"error":"bad_request"})";
  // A control route cannot be held, so a gate never blocks the release that would open it. The
  // path /v1 alone is not enough to count as part of the API. Only a well-formed nickname that
  // nobody has gets 404; the malformed requests get 400.
  const Case cases[] = {
      {"revoke without a query", "POST", "/test/revoke-tokens", 400, bad},
      {"revoke with an empty nickname", "POST", "/test/revoke-tokens?nickname=", 400, bad},
      {"revoke with a broken escape", "POST", "/test/revoke-tokens?nickname=al%2", 400, bad},
      {"revoke of an unknown user", "POST", "/test/revoke-tokens?nickname=carol", 404,
       R"({"error":"not_found"})"},
      {"hold without a path", "POST", "/test/hold?method=GET", 400, bad},
      {"hold without a method", "POST", "/test/hold?path=%2Fv1%2Ffriends", 400, bad},
      {"hold of a control route", "POST", "/test/hold?method=POST&path=%2Ftest%2Frelease", 400, bad},
      {"release outside the API", "POST", "/test/release?method=GET&path=%2Fv1", 400, bad},
      {"waiting without a gate", "GET", "/test/waiting", 400, bad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply reply = client_.send(c.method, origin() + c.target);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body, c.body);
  }
}

TEST_F(ControlRoutesTest, StayOutsideTheApi) {
  // With alice signed up, an unknown nickname cannot be the reason for the 404 below.
  signed_up("alice");
  EXPECT_EQ(client_.send("POST", server_.base_url() + "/test/revoke-tokens?nickname=alice").status, 404)
      << "the host's base URL must not reach a control route";
}

}  // namespace
}  // namespace korvel::fake
