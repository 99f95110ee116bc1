// The shared API client: the 401 rule, identity capture and capped JSON reading.

#include <gmock/gmock.h>

#include "core/json/write.hpp"
#include "core/session/api_client.hpp"
#include "fake_server/message.hpp"
#include "session_fixture.hpp"

namespace korvel::testing {
namespace {

namespace asio = boost::asio;

// Runs send_authorized and the JSON readers as coroutines against the fake server and boils each
// outcome down to one string: the JSON text on success, the error code otherwise. Tests register
// an answer for a path, fetch it with get_json or get_json_text, and compare the string. Those
// about sign-ins also look at the session state and the credential store, which have to be judged
// separately because a refused token can be gone from one and still be in the other.
class ApiClientTest : public SessionTest {
 protected:
  // GET `path` through send_authorized and read the JSON with `cap`: the canonical text or the code.
  std::string get_json(std::string path, std::size_t cap, IdentityRef captured = nullptr) {
    // The lambda captures nothing and receives all it needs as parameters. A coroutine keeps its
    // parameters in its own frame, while captures live in the closure object, which may be gone by
    // the time the coroutine resumes.
    return run([](Session* s, std::string p, std::size_t c, IdentityRef id) -> asio::awaitable<std::string> {
      auto response = co_await send_authorized(*s, api_request(*s, "GET", p), id);
      if (!response) co_return response.error().text();
      auto value = co_await read_json(*response, c);
      if (!value) co_return value.error().text();
      co_return json::to_text(*value);
    }(session.get(), std::move(path), cap, std::move(captured)));
  }

  // The same through the reader for answers passed on unread.
  std::string get_json_text(std::string path, std::size_t cap) {
    return run([](Session* s, std::string p, std::size_t c) -> asio::awaitable<std::string> {
      auto response = co_await send_authorized(*s, api_request(*s, "GET", p));
      if (!response) co_return response.error().text();
      auto text = co_await read_json_text(*response, c);
      if (!text) co_return text.error().text();
      co_return std::move(*text);
    }(session.get(), std::move(path), cap));
  }

  void answer(std::string path, fake::Response r) {
    // Captured by value, because the handler runs when a request comes in, after this function has
    // returned.
    server.on("GET", path, [r](const fake::Request&) { return r; });
  }
};

TEST_F(ApiClientTest, SignedOutSendsNothing) {
  EXPECT_EQ(get_json("/chats", caps::lists), "unauthorized");
  EXPECT_TRUE(server.log().empty());
}

TEST_F(ApiClientTest, SendsTheBearerTokenAndPassesCanonicalJson) {
  sign_in_new_user("reader");
  // Answers are registered under the full server path, while requests name it without the prefix:
  // "/chats" arrives as "/v1/chats".
  answer("/v1/chats", fake::Response::json(200, R"( {"b":1e2,"a":[{"z":true,"y":null}],"b":-0} )"));
  // Of the two "b" members the later one wins, so 1e2 disappears and -0 stays, sign included.
  EXPECT_EQ(get_json("/chats", caps::lists), R"({"a":[{"y":null,"z":true}],"b":-0})");
  auto sent = requests_to("/v1/chats");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header("authorization"), "Bearer " + state_copy()->token);
}

TEST_F(ApiClientTest, BodiesAreCappedBeforeTheStatusIsRead) {
  sign_in_new_user("capper");
  const std::size_t cap = 64;
  // 62 letters and two quotation marks make exactly 64 bytes. The case after it adds a single
  // blank and fails.
  const std::string exact = "\"" + std::string(cap - 2, 'x') + "\"";
  // The cap comes before the status: the 400 body holds a valid code in its first 13 bytes, but
  // with 64 blanks it is 77 bytes long, so the result is "internal" and not "x".
  const struct {
    const char* name;
    fake::Response response;
    std::string expected;
  } cases[] = {
      {"exactly the cap", fake::Response::json(200, exact), exact},
      {"one byte over", fake::Response::json(200, exact + " "), "internal"},
      {"error body over the cap", fake::Response::json(400, R"({"error":"x"})" + std::string(cap, ' ')),
       "internal"},
      {"error code", fake::Response::error(409, "nickname_taken"), "nickname_taken"},
      {"error without a valid code", fake::Response::error(409, "Bad-Code"), "internal"},
      {"empty 2xx", fake::Response::empty(200), "internal"},
      {"redirect is not followed", fake::Response::redirect(302, "https://127.0.0.1:1/elsewhere"),
       "internal"},
      {"redirect with a code",
       [] {
         auto r = fake::Response::redirect(307, "/v1/other");
         // A redirect is treated like any other answer that is not a success, so a code in its
         // body is reported. The check after the loop confirms that its target was never
         // requested.
         r.body = R"({"error":"moved"})";
         return r;
       }(),
       "moved"},
      {"cut body",
       [&] {
         // At 42 bytes this is under the cap and would parse if it arrived whole, so "offline"
         // comes from the cut alone.
         auto r = fake::Response::json(200, std::string(40, ' ') + "{}");
         r.cut_mid_body = true;
         return r;
       }(),
       "offline"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer("/v1/capped", c.response);
    EXPECT_EQ(get_json("/capped", cap), c.expected);
  }
  EXPECT_TRUE(requests_to("/v1/other").empty());
}

TEST_F(ApiClientTest, TheTextReaderAnswersAsTheValueReaderDoes) {
  sign_in_new_user("texts");
  const std::size_t cap = 64;
  const struct {
    const char* name;
    fake::Response response;
    std::string expected;
  } cases[] = {
      {"canonical form", fake::Response::json(200, R"( {"b":1e2,"a":[{"z":true,"y":null}],"b":-0} )"),
       R"({"a":[{"y":null,"z":true}],"b":-0})"},
      {"escapes", fake::Response::json(200, R"(["\u00e9\/\u0001"])"), "[\"\xC3\xA9/\\u0001\"]"},
      {"over the cap", fake::Response::json(200, "[" + std::string(cap, ' ') + "]"), "internal"},
      {"malformed", fake::Response::json(200, R"({"a":1,})"), "internal"},
      {"too large a number", fake::Response::json(200, "[1e400]"), "internal"},
      {"invalid UTF-8", fake::Response::json(200, "[\"\xC3\"]"), "internal"},
      {"trailing text", fake::Response::json(200, "{} x"), "internal"},
      {"empty 2xx", fake::Response::empty(200), "internal"},
      {"error code", fake::Response::error(409, "nickname_taken"), "nickname_taken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer("/v1/both", c.response);
    // Both readers fetch the same answer and must agree, failures included, so a change to the
    // rules of one has to be made in the other.
    EXPECT_EQ(get_json_text("/both", cap), c.expected);
    EXPECT_EQ(get_json("/both", cap), c.expected);
  }
}

// Nothing goes out for a request the client refuses to build, and it is our fault, not the network's.
TEST_F(ApiClientTest, ARequestThatCannotBeBuiltIsInternal) {
  sign_in_new_user("builder");
  // The server is ready to answer with success, so a request that slipped out would show up as
  // "200" and not as "internal".
  answer("/v1/chats", fake::Response::json(200, "[]"));
  const struct {
    const char* name;
    std::function<void(HttpRequest&)> spoil;
  } cases[] = {
      {"blank in the URL", [](HttpRequest& r) { r.url += " x"; }},
      {"header value with CR LF", [](HttpRequest& r) { r.headers.emplace_back("X-A", "1\r\nX-B: 2"); }},
      {"method in lower case", [](HttpRequest& r) { r.method = "get"; }},
      {"no time for the request", [](HttpRequest& r) { r.timeout = std::chrono::milliseconds(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest request = api_request(*session, "GET", "/chats");
    // Each case starts from a request that api_request built properly and damages one thing, just
    // before it is sent.
    c.spoil(request);
    auto sent = run([](Session* s, HttpRequest r) -> asio::awaitable<std::string> {
      auto response = co_await send_authorized(*s, std::move(r));
      co_return response ? std::to_string(response->status()) : response.error().text();
    }(session.get(), std::move(request)));
    EXPECT_EQ(sent, "internal");
  }
  EXPECT_TRUE(requests_to("/v1/chats").empty());
  EXPECT_TRUE(state_copy()) << "a request we could not build says nothing about the session";
}

// A clear that fails changes nothing for the command: the token has already been refused, and the refusal is
// what it reports.
TEST_F(ApiClientTest, A401ForTheCurrentTokenSignsOutAndForgets) {
  answer("/v1/chats", fake::Response::error(401, "unauthorized"));
  // The handler above stays registered for both rounds; each round signs in a new user with a
  // token of its own.
  for (bool fail_clear : {false, true}) {
    SCOPED_TRACE(fail_clear ? "clear failed" : "cleared");
    sign_in_new_user(fail_clear ? "refused2" : "refused1");
    const std::string token = state_copy()->token;
    ASSERT_EQ(store->stored(), token);
    // This switch makes the clear fail as well: in that round the stored token is still there at
    // the end, although the session in memory is gone in both.
    store->fail_save(fail_clear);
    EXPECT_EQ(get_json("/chats", caps::lists), "unauthorized");
    // Switched off again so that the sign-in of the next round can store its token.
    store->fail_save(false);
    EXPECT_FALSE(state_copy());
    EXPECT_EQ(store->stored(), fail_clear ? std::optional<std::string>(token) : std::nullopt);
  }
}

TEST_F(ApiClientTest, ALate401AfterANewSignInLeavesTheNewSession) {
  sign_in_new_user("early");
  server.on("GET", "/v1/slow",
            [](const fake::Request&) { return fake::Response::error(401, "unauthorized"); });
  server.hold("GET", "/v1/slow");
  // Spawned with a future instead of going through run, because this request has to stay pending
  // while the test thread signs in another user.
  auto pending = asio::co_spawn(
      runtime.commands(),
      [](Session* s) -> asio::awaitable<std::string> {
        auto r = co_await send_authorized(*s, api_request(*s, "GET", "/slow"));
        co_return r ? std::string("answered") : r.error().text();
      }(session.get()),
      asio::use_future);
  // Waits up to about 5 seconds for the request to reach the server, so that it carries the first
  // user's token when the second sign-in replaces it.
  for (int i = 0; i < 500 && server.waiting("GET", "/v1/slow") == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  sign_in_new_user("later");
  const auto fresh = state_copy();
  server.release("GET", "/v1/slow");
  EXPECT_EQ(pending.get(), "unauthorized");
  auto now = state_copy();
  ASSERT_TRUE(now);
  EXPECT_EQ(now->token, fresh->token);
  // The late refusal must leave the stored token alone too, or the new session would be lost at
  // the next restore.
  EXPECT_EQ(store->stored(), fresh->token);
}

TEST_F(ApiClientTest, ACapturedIdentityNoticesASignOutAndANewSignInOfTheSameUser) {
  ASSERT_TRUE(auth.add_user({"same", "Тот же", "pass-same", 1}));
  ASSERT_EQ(call("login", login_args("same", "pass-same")).kind, Answer::Kind::json);
  const IdentityRef captured = state_copy()->identity;
  ASSERT_TRUE(captured);
  answer("/v1/chats/x", fake::Response::json(200, "[]"));
  // Shows that the captured identity is accepted while its sign-in lasts, so the refusal below is
  // due to the logout and new login.
  EXPECT_EQ(get_json("/chats/x", caps::lists, captured), "[]");

  ASSERT_EQ(call("logout").kind, Answer::Kind::json);
  ASSERT_EQ(call("login", login_args("same", "pass-same")).kind, Answer::Kind::json);
  // The user and password are the same, yet the identity belongs to one sign-in. Comparing
  // nicknames would not notice the change.
  EXPECT_EQ(get_json("/chats/x", caps::lists, captured), "unauthorized");
  // ensure_same_identity converts to false when the identity no longer matches; the negation turns
  // that into the true expected here.
  EXPECT_TRUE(run([](Session* s, IdentityRef id) -> asio::awaitable<bool> {
    co_return !(co_await ensure_same_identity(*s, id));
  }(session.get(), captured)));
}

TEST_F(ApiClientTest, ProxyVariablesAreIgnored) {
  sign_in_new_user("direct");
  // The last argument overwrites a value that is already set. The environment belongs to the whole
  // process, hence the unsetenv calls at the end, which keep these values away from later tests.
  setenv("https_proxy", "http://127.0.0.1:1", 1);
  setenv("HTTPS_PROXY", "http://127.0.0.1:1", 1);
  setenv("ALL_PROXY", "http://127.0.0.1:1", 1);
  answer("/v1/chats", fake::Response::json(200, "[]"));
  EXPECT_EQ(get_json("/chats", caps::lists), "[]");
  unsetenv("https_proxy");
  unsetenv("HTTPS_PROXY");
  unsetenv("ALL_PROXY");
}

TEST_F(ApiClientTest, AnUntrustedCertificateIsOffline) {
  Session::Settings settings;
  settings.base_url = server.base_url();  // no extra CA: only the system store
  settings.credentials = store;
  auto strict = Session::create(runtime, std::move(settings));
  ASSERT_TRUE(strict);
  // restore_session needs a stored token to have something to check with the server; the
  // connection fails before its value matters.
  store->put("tok");
  ctx.session = strict->get();
  EXPECT_EQ(call("restore_session").data, "offline");
  // strict is destroyed when this test body ends, before the fixture is, so ctx must not be left
  // pointing at it.
  ctx.session = session.get();
}

}  // namespace
}  // namespace korvel::testing
