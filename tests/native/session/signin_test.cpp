// login, register, restore_session and logout against the fake chat server.

#include <gmock/gmock.h>

#include "core/records/account.hpp"
#include "core/session/api_client.hpp"
#include "fake_server/message.hpp"
#include "session_fixture.hpp"

namespace korvel::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class SignInTest : public SessionTest {};

TEST_F(SignInTest, LoginSignsInRemembersAndWritesTheUser) {
  // The quotes inside the display name make the test cover escaping: the answer must carry them as
  // \" to stay valid JSON.
  ASSERT_TRUE(auth.add_user({"owl", "Сова \"ночная\"", "secret-pass", 2}));
  Answer a = call("login", login_args("owl", "secret-pass", true));
  ASSERT_EQ(a.kind, Answer::Kind::json) << a.data;
  EXPECT_THAT(a.data,
              HasSubstr(R"("nickname":"owl","display_name":"Сова \"ночная\"","avatar_id":2,"status":)"));

  auto sent = requests_to("/v1/auth/login");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, R"({"nickname":"owl","password":"secret-pass"})");
  // Signing in is what yields a token, so the request itself must carry none.
  EXPECT_EQ(sent[0].header("authorization"), "");
  EXPECT_EQ(sent[0].header("content-type"), "application/json");

  auto state = state_copy();
  ASSERT_TRUE(state);
  // A time of last check and an identity mark a session the server has confirmed; a restored token
  // that could not be confirmed has neither.
  EXPECT_TRUE(state->last_check);
  EXPECT_TRUE(state->identity);
  EXPECT_EQ(store->stored(), state->token);
  // A save that worked is silent; only a failed one sends "session-not-saved".
  EXPECT_TRUE(events.events().empty());
}

TEST_F(SignInTest, RegisterSendsTheBodyInDeclaredOrderWhateverThePageUsed) {
  const std::string invite = auth.issue_invite();
  // Seeded so that the empty store at the end proves a deletion and not merely that nothing was
  // written.
  store->put("remembered-earlier");
  Answer a = call("register",
                  R"({"remember":false,"input":{"avatar_id":4,"password":"pass-word","display_name":"Кот",)"
                  R"("nickname":"cat","invite":")" +
                      invite + R"("}})");
  ASSERT_EQ(a.kind, Answer::Kind::json) << a.data;
  auto sent = requests_to("/v1/auth/register");
  ASSERT_EQ(sent.size(), 1u);
  // The page sent avatar_id first and invite last, while the body must run invite, nickname,
  // display_name, password, avatar_id. The two matches together pin that order and leave out only
  // the invite's value.
  EXPECT_THAT(sent[0].body, StartsWith(R"({"invite":")"));
  EXPECT_THAT(sent[0].body,
              HasSubstr(R"(","nickname":"cat","display_name":"Кот","password":"pass-word","avatar_id":4})"));
  EXPECT_EQ(store->stored(), std::nullopt) << "remember false forgets the earlier token";
}

TEST_F(SignInTest, WrongPasswordGivesTheServerCodeAndKeepsTheEarlierSession) {
  sign_in_new_user("first");
  // Taken before the failed login, so that token and identity can be compared with what the first
  // user had.
  auto before = state_copy();
  ASSERT_TRUE(auth.add_user({"second", "Второй", "right-pass", 1}));
  Answer a = call("login", login_args("second", "wrong-pass"));
  EXPECT_EQ(a.kind, Answer::Kind::failure);
  EXPECT_TRUE(is_valid_error_code(a.data)) << a.data;
  // "internal" is also a well-formed code, so it is ruled out by name: the server's own code has
  // to reach the page.
  EXPECT_NE(a.data, "internal");
  auto after = state_copy();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->token, before->token);
  EXPECT_EQ(after->identity, before->identity);
}

// Answers of the sign-in request that must not sign anybody in.
TEST_F(SignInTest, UnusableSignInAnswersAreInternal) {
  // Each body is sent with status 200, so only its content can make the login fail. Most are whole
  // JSON with one field missing or unusable; the last is a good answer followed by stray text.
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"no token", R"({"user":{"id":"u","nickname":"n","display_name":"d","avatar_id":1}})"},
      {"empty token", R"({"token":"","user":{"id":"u","nickname":"n","display_name":"d","avatar_id":1}})"},
      {"token with CR LF",
       R"({"token":"abc\r\nX-Evil: 1","user":{"id":"u","nickname":"n","display_name":"d","avatar_id":1}})"},
      {"token with NUL",
       R"({"token":"abc\u0000","user":{"id":"u","nickname":"n","display_name":"d","avatar_id":1}})"},
      {"avatar out of range",
       R"({"token":"t","user":{"id":"u","nickname":"n","display_name":"d","avatar_id":7}})"},
      {"trailing text",
       R"({"token":"t","user":{"id":"u","nickname":"n","display_name":"d","avatar_id":1}} x)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.on("POST", "/v1/auth/login",
              [body = c.body](const fake::Request&) { return fake::Response::json(200, body); });
    // remember is true by default here, so an answer wrongly accepted would also show up as a
    // save.
    Answer a = call("login", login_args("n", "p"));
    EXPECT_EQ(a.kind, Answer::Kind::failure);
    EXPECT_EQ(a.data, "internal");
    EXPECT_FALSE(state_copy());
    // The counter is never reset between cases, so it has to stay at zero through the whole loop.
    EXPECT_EQ(store->saves(), 0);
  }
}

// Unlike the answers in the test above, a malformed user id does not spoil the sign-in: the token
// is kept and only the identity stays empty.
TEST_F(SignInTest, AUserIdThatIsNoUuidSignsInWithoutIdentity) {
  server.on("POST", "/v1/auth/login", [](const fake::Request&) {
    return fake::Response::json(
        200, R"({"token":"tok","user":{"id":"not-a-uuid","nickname":"n","display_name":"d","avatar_id":1}})");
  });
  Answer a = call("login", login_args("n", "p"));
  ASSERT_EQ(a.kind, Answer::Kind::json) << a.data;
  auto state = state_copy();
  ASSERT_TRUE(state);
  EXPECT_EQ(state->token, "tok");
  EXPECT_FALSE(state->identity);
}

TEST_F(SignInTest, AFailedCredentialStepStillSignsInAndTellsThePage) {
  // Makes both passes fail, since remembering saves the token and forgetting saves an empty value.
  store->fail_save(true);
  for (bool remember : {true, false}) {
    SCOPED_TRACE(remember);
    // Each pass registers its own user, hence the two nicknames.
    sign_in_new_user(remember ? "keep" : "forget", remember);
    EXPECT_TRUE(state_copy());
  }
  // One event for each login, with null as its payload. The sign-in itself succeeds in both
  // passes, because the token is still held in memory.
  EXPECT_EQ(events.events(), (std::vector<std::string>{"session-not-saved null", "session-not-saved null"}));
}

// A keyring waiting for its unlock prompt holds the command only up to the time limit, and the session lock
// with it: the step then counts as not done.
TEST_F(SignInTest, AStoreThatDoesNotAnswerHoldsUpNoCommandForLong) {
  ASSERT_TRUE(auth.add_user({"patient", "Терпеливый", "pass-patient", 1}));
  // Only logout turns the timeout into a failure, since a token that may still be stored would
  // bring the session back at the next start. The logins succeed with a warning event, and restore
  // answers null.
  const struct {
    const char* name;
    bool signed_in_before;
    std::string command;
    std::string args;
    std::string answer;  // "user": the user's JSON
    bool not_saved;      // "session-not-saved" sent
    bool signed_in_after;
  } cases[] = {
      {"login remembered", false, "login", login_args("patient", "pass-patient", true), "user", true, true},
      {"login not remembered", false, "login", login_args("patient", "pass-patient", false), "user", true,
       true},
      // Nothing comes back from the store in time: as if nothing were remembered, and nothing is sent.
      {"restore", false, "restore_session", "{}", "null", false, false},
      {"logout", true, "logout", "{}", "internal", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.signed_in_before) {
      // This login runs before the store is held, so its own save goes through and sends no event
      // that would upset the count.
      ASSERT_EQ(call("login", login_args("patient", "pass-patient")).kind, Answer::Kind::json);
    }
    // Gives restore something to find, so that its null answer comes from the time limit and not
    // from an empty store.
    store->put("remembered-token");
    // The recorder keeps events from earlier cases, so only the difference counts: the second
    // login starts at 1 and ends at 2.
    const std::size_t events_before = events.events().size();
    server.clear_log();
    store->hold(true);
    Answer a = call(c.command, c.args);
    // The limit ends the command's wait but not the step itself, which stays blocked in the store
    // until hold(false).
    EXPECT_EQ(store->held(), 1) << "the answer came while the store still held the step";
    if (c.answer == "user") {
      EXPECT_EQ(a.kind, Answer::Kind::json);
      EXPECT_THAT(a.data, HasSubstr(R"("nickname":"patient")"));
    } else {
      EXPECT_EQ(a.data, c.answer);
    }
    const auto sent = events.events();
    EXPECT_EQ(sent.size() - events_before, c.not_saved ? 1u : 0u);
    if (c.not_saved && !sent.empty()) {
      EXPECT_EQ(sent.back(), "session-not-saved null");
    }
    EXPECT_EQ(static_cast<bool>(state_copy()), c.signed_in_after);
    if (c.command == "restore_session") {
      // No token came back, so there is nothing to ask the server about.
      EXPECT_TRUE(requests_to("/v1/auth/me").empty());
    }

    store->hold(false);
    // Waits out the held step: the steps run one at a time.
    run([](Session* s) -> boost::asio::awaitable<bool> {
      // The result does not matter, only that this load ends after the held step. A late save may
      // still change the stored token, which is why each case puts its own token again after this
      // point.
      co_return static_cast<bool>(co_await s->credentials().load());
    }(session.get()));
    run([](Session* s) -> boost::asio::awaitable<bool> {
      auto st = co_await s->lock_state();
      // The login cases leave a session in memory; clearing it under the lock lets the next case
      // start signed out.
      st->reset();
      co_return true;
    }(session.get()));
  }
}

TEST_F(SignInTest, ConcurrentLoginsRunOneAfterTheOtherAndTheLaterWins) {
  ASSERT_TRUE(auth.add_user({"alpha1", "Альфа", "pass-alpha1", 1}));
  ASSERT_TRUE(auth.add_user({"bravo2", "Браво", "pass-bravo2", 1}));
  // Keeps the first login waiting at the server, and so holding the session lock, while the second
  // one starts.
  server.hold("POST", "/v1/auth/login");
  auto first = start("login", login_args("alpha1", "pass-alpha1"));
  // The second waits for the session lock, so only one request reaches the server.
  for (int i = 0; i < 500 && server.waiting("POST", "/v1/auth/login") == 0; ++i) {
    // Polls for at most 5 seconds, 500 times 10 ms. The second login starts only after the first
    // has reached the server, which fixes their order.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  auto second = start("login", login_args("bravo2", "pass-bravo2"));
  // Gives the second login time to reach the server if nothing were holding it back; a count still
  // at 1 then shows that it waits for the lock.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(server.waiting("POST", "/v1/auth/login"), 1u);
  server.release("POST", "/v1/auth/login");
  Answer a = first.get();
  Answer b = second.get();
  EXPECT_THAT(a.data, HasSubstr(R"("nickname":"alpha1")"));
  EXPECT_THAT(b.data, HasSubstr(R"("nickname":"bravo2")"));
  auto state = state_copy();
  ASSERT_TRUE(state);
  // Asks the fake server whose token the session ended up with, so the winner is known by its user
  // and not by the answer's text.
  EXPECT_EQ(
      auth.authenticate(fake::Request{.headers = {{"authorization", "Bearer " + state->token}}})->nickname,
      "bravo2");
}

TEST_F(SignInTest, ArgumentsAreReadBeforeAnythingIsSent) {
  // Each entry breaks one thing: remember is missing, a field is unknown, input is an array with
  // one element where Login has two fields, and remember is a string instead of a boolean.
  const struct {
    const char* args;
    const char* text;
  } cases[] = {
      {R"({"input":{"nickname":"n","password":"p"}})", "command login missing required key remember"},
      {R"({"input":{"nickname":"n","password":"p","x":1},"remember":true})", "unknown field `x`"},
      {R"({"input":["n"],"remember":true})", "struct Login with 2 elements"},
      {R"({"input":{"nickname":"n","password":"p"},"remember":"yes"})",
       "invalid args `remember` for command `login`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    Answer a = call("login", c.args);
    EXPECT_EQ(a.kind, Answer::Kind::failure);
    EXPECT_THAT(a.data, HasSubstr(c.text));
  }
  // Checked after the loop, so it covers all the cases: bad arguments fail before any request is
  // made.
  EXPECT_TRUE(server.log().empty());
}

TEST_F(SignInTest, RestoreWithNothingRememberedSendsNothing) {
  Answer a = call("restore_session");
  // Having nothing to restore is a success with a null value, not a failure.
  EXPECT_EQ(a.kind, Answer::Kind::json);
  EXPECT_EQ(a.data, "null");
  EXPECT_TRUE(server.log().empty());
}

TEST_F(SignInTest, RestoreConfirmsARememberedToken) {
  auto added = auth.add_user({"back", "Снова", "pass-back", 5});
  ASSERT_TRUE(added);
  // The token is issued by the server itself, so the check against /v1/auth/me can succeed.
  store->put(auth.issue_token(added->id));
  Answer a = call("restore_session");
  ASSERT_EQ(a.kind, Answer::Kind::json) << a.data;
  EXPECT_THAT(a.data, HasSubstr(R"("nickname":"back")"));
  auto sent = requests_to("/v1/auth/me");
  ASSERT_EQ(sent.size(), 1u);
  // Compares with what the store holds now, which also shows that a confirmed token stays
  // remembered.
  EXPECT_EQ(sent[0].header("authorization"), "Bearer " + *store->stored());
  auto state = state_copy();
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->last_check);
  EXPECT_TRUE(state->identity);
}

TEST_F(SignInTest, RestoreOutcomes) {
  const auto refused = [](const fake::Request&) { return fake::Response::error(401, "unauthorized"); };
  // Only a refusal ends the session. After a cut body or a 503 the server has not rejected the
  // token, so it stays both in memory and in the store for a later try.
  const struct {
    const char* name;
    std::function<fake::Response(const fake::Request&)> me;
    bool fail_clear;
    const char* answer;
    bool signed_in;  // the unconfirmed token stays in memory
    bool stored;     // the remembered token stays
  } cases[] = {
      {"refused", refused, false, "null", false, false},
      // Signed out all the same, but the page must hear that the next start would restore the refused token.
      {"refused, clear failed", refused, true, "internal", false, true},
      {"cut body",
       [](const fake::Request&) {
         // The blanks make the body 2002 bytes long. Cut in the middle, it must count as offline
         // although the status was 200.
         auto r = fake::Response::json(200, std::string(2000, ' ') + "{}");
         r.cut_mid_body = true;
         return r;
       },
       false, "offline", true, true},
      {"server error", [](const fake::Request&) { return fake::Response::error(503, "maintenance"); }, false,
       "maintenance", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.on("GET", "/v1/auth/me", c.me);
    store->put("remembered-token");
    // Deleting the token is a save of an empty value, so failing saves makes the deletion fail.
    store->fail_save(c.fail_clear);
    Answer a = call("restore_session");
    EXPECT_EQ(a.data, c.answer);
    auto state = state_copy();
    EXPECT_EQ(static_cast<bool>(state), c.signed_in);
    if (state) {
      EXPECT_EQ(state->token, "remembered-token");
      // Without an answer from the server there is neither a time of confirmation nor a user to
      // take an identity from.
      EXPECT_FALSE(state->last_check);
      EXPECT_FALSE(state->identity);
    }
    EXPECT_EQ(store->stored().has_value(), c.stored);
    store->fail_save(false);
    // The last two cases leave a session in memory, which has to go before the next restore.
    run([](Session* s) -> boost::asio::awaitable<bool> {
      auto st = co_await s->lock_state();
      st->reset();
      co_return true;
    }(session.get()));
  }
}

TEST_F(SignInTest, RestoreWhileTheServerIsUnreachableKeepsTheToken) {
  Session::Settings settings;
  // Nothing is expected to listen on this loopback port, so the connection itself fails.
  settings.base_url = "https://127.0.0.1:1/v1";
  settings.http.extra_ca_file = test_certificates().ca_file;
  settings.credentials = store;
  auto unreachable = Session::create(runtime, std::move(settings));
  ASSERT_TRUE(unreachable);
  // The dispatcher works on whatever session ctx points to, so this sends the command to the
  // unreachable one.
  ctx.session = unreachable->get();
  store->put("kept");
  EXPECT_EQ(call("restore_session").data, "offline");
  EXPECT_EQ(store->stored(), "kept");
  // ctx holds a raw pointer, so it goes back to the fixture's session before `unreachable` is
  // destroyed.
  ctx.session = session.get();
}

TEST_F(SignInTest, RestoreFailuresOfTheStore) {
  store->fail_load(true);
  // A store that fails is told apart from an empty one, which answers null.
  EXPECT_EQ(call("restore_session").data, "internal");
  store->fail_load(false);
  // A stored token that would break the header line is treated as unreadable and never sent.
  store->put("bad\ntoken");
  EXPECT_EQ(call("restore_session").data, "internal");
  EXPECT_TRUE(server.log().empty());
}

// Whatever the server says, the user is signed out in memory and the remembered token is deleted. A deletion
// that failed is reported above everything else, the server's failures included: the next start would
// otherwise restore the session the user just left.
TEST_F(SignInTest, LogoutOutcomes) {
  // No answer at all: nobody listens on the port.
  Session::Settings settings;
  settings.base_url = "https://127.0.0.1:1/v1";
  settings.http.extra_ca_file = test_certificates().ca_file;
  settings.credentials = store;
  auto unreachable = Session::create(runtime, std::move(settings));
  ASSERT_TRUE(unreachable);

  using Handler = std::function<fake::Response(const fake::Request&)>;
  const Handler no_content = [](const fake::Request&) { return fake::Response::empty(204); };
  const Handler server_code = [](const fake::Request&) { return fake::Response::error(500, "db_down"); };
  const struct {
    const char* name;
    // The optional also chooses the session: without a handler the command runs on `unreachable`,
    // and no request may show up in the server log.
    std::optional<Handler> logout;  // none: the server cannot be reached
    bool fail_clear;
    const char* answer;
  } cases[] = {
      {"offline", std::nullopt, false, "offline"},
      {"offline, clear failed", std::nullopt, true, "internal"},
      {"500 with a code", server_code, false, "db_down"},
      {"500 with a code, clear failed", server_code, true, "internal"},
      {"204", no_content, false, "null"},
      {"204, clear failed", no_content, true, "internal"},
      {"401", [](const fake::Request&) { return fake::Response::error(401, "unauthorized"); }, false, "null"},
      {"200 is no success", [](const fake::Request&) { return fake::Response::json(200, "{}"); }, false,
       "internal"},
      // The error body must be read to its end for its code.
      {"cut error body",
       [](const fake::Request&) {
         // The code stands at the front, before 2000 blanks, so a reader that stopped early would
         // report "db_down"; the expected answer is "offline".
         auto r = fake::Response::json(500, R"({"error":"db_down"})" + std::string(2000, ' '));
         r.cut_mid_body = true;
         return r;
       },
       false, "offline"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session* on = c.logout ? session.get() : unreachable->get();
    if (c.logout) server.on("POST", "/v1/auth/logout", *c.logout);
    // Writes the state directly under the lock instead of logging in, since the unreachable
    // session could not log in at all.
    run([](Session* s) -> boost::asio::awaitable<bool> {
      auto st = co_await s->lock_state();
      *st = SessionState{"leaving-token", s->now(), nullptr};
      co_return true;
    }(on));
    store->put("leaving-token");
    store->fail_save(c.fail_clear);
    // Leaves only this case's requests in the log, so the expected count is 1 or 0 whatever ran
    // before.
    server.clear_log();
    ctx.session = on;
    Answer a = call("logout");
    ctx.session = session.get();
    store->fail_save(false);

    EXPECT_EQ(a.data, c.answer);
    // "null" is the one success among these answers. The string_view makes this a comparison of
    // text and not of pointers.
    EXPECT_EQ(a.kind, std::string_view(c.answer) == "null" ? Answer::Kind::json : Answer::Kind::failure);
    EXPECT_FALSE(state_copy(on)) << "signed out in memory whatever the server said";
    EXPECT_EQ(store->stored(), c.fail_clear ? std::optional<std::string>("leaving-token") : std::nullopt);
    // The server hears of the sign-out even when the deletion failed.
    const auto sent = requests_to("/v1/auth/logout");
    // Stops the test on a wrong count, so that sent[0] below exists.
    ASSERT_EQ(sent.size(), c.logout ? 1u : 0u);
    if (c.logout) {
      EXPECT_EQ(sent[0].header("authorization"), "Bearer leaving-token");
    }
  }
}

TEST_F(SignInTest, LogoutWhenSignedOutSendsNothing) {
  // Signing out twice is no error: with no session in memory the answer is the same null as after
  // a 204.
  EXPECT_EQ(call("logout").data, "null");
  EXPECT_TRUE(server.log().empty());
}

}  // namespace
}  // namespace korvel::testing
