// rooms and room_voice against the fake chat server: the page's request posted unread but for its key order,
// and the answers and failures the page gets back.

#include <gmock/gmock.h>

#include "account_fixture.hpp"
#include "core/dispatch/dispatcher.hpp"
#include "fake_server/message.hpp"
#include "rooms/rooms_command_table.hpp"

namespace korvel::testing {
namespace {

using ::testing::HasSubstr;

// Sends the two relay commands through handle_invoke and checks both what the fake server received
// and what the page gets back. Every test loops over kRelays, so both commands are held to the
// same expectations. start_room turns the Responder's callback into a future, and room waits for
// it. A test sets the server's answer first, then runs the command, then looks at the answer, the
// request log or the session state.
struct Relay {
  const char* command;
  const char* path;
};

constexpr Relay kRelays[] = {{"rooms", "/v1/rooms"}, {"room_voice", "/v1/room-voice"}};
// 4 MiB, or 4194304 bytes. The tests pad bodies with blanks to land exactly on this size or one
// byte past it.
constexpr std::size_t kCap = 4 * 1024 * 1024;

class RoomsTest : public AccountTest {
 protected:
  std::future<Answer> start_room(std::string_view name, std::string args_json) {
    // Shared, because the answer may arrive after this function has returned and its locals are
    // gone. A promise takes one value only, so a command must not answer twice.
    auto promise = std::make_shared<std::promise<Answer>>();
    auto future = promise->get_future();
    Call c;
    c.command = std::string(name);
    c.body = std::move(args_json);
    c.responder = Responder([promise](Answer a) { promise->set_value(std::move(a)); });
    // ADD_FAILURE records the error and carries on; the ASSERT macros return without a value and
    // cannot be used in a function that returns a future.
    if (!handle_invoke(rooms_commands(), c, ctx)) ADD_FAILURE() << "no such rooms command: " << name;
    return future;
  }

  // Blocks until the command has answered. After 30 seconds without an answer it ends the whole
  // process, since the fixture cannot be taken down sensibly under a command that is still
  // running.
  Answer room(std::string_view name, std::string args_json) {
    auto future = start_room(name, std::move(args_json));
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "no answer from " << name;
      std::abort();
    }
    return future.get();
  }

  // Splices the value in as raw JSON, so a string must bring its own quotes: null gives
  // {"input":null}, and "leave" has to be passed with its quotation marks.
  static std::string input(std::string_view value) { return R"({"input":)" + std::string(value) + "}"; }
};

// Whatever the page sends is the server's to judge; only the key order follows the canonical rule.
TEST_F(RoomsTest, TheInputIsPostedUnchangedButForSortedKeys) {
  sign_in_me("rook");
  // Keys are sorted at every depth, including objects inside arrays, while array elements keep
  // their order. Numbers keep their spelling: 1.50 does not become 1.5, and the 30-digit integer
  // is not rounded as it would be on a trip through a double.
  const struct {
    const char* input;
    const char* posted;
  } cases[] = {
      {R"({"action":"create","name":"Башня","limits":{"z":1,"a":[{"y":2,"b":3}]}})",
       R"({"action":"create","limits":{"a":[{"b":3,"y":2}],"z":1},"name":"Башня"})"},
      {R"({"action":"ping","channel_id":7,"device":"d","weight":1.50,"big":123456789012345678901234567890})",
       R"({"action":"ping","big":123456789012345678901234567890,"channel_id":7,"device":"d","weight":1.50})"},
      {"null", "null"},
      {R"("leave")", R"("leave")"},
      {"[3,1,2]", "[3,1,2]"},
      {"false", "false"},
      {"-0.0e+5", "-0.0e+5"},
      {R"({})", R"({})"},
  };
  for (const Relay& relay : kRelays) {
    // The keys of this answer are out of order on purpose, to show that the text handed to the
    // page is put in sorted order too.
    answer("POST", relay.path, fake::Response::json(200, R"({"rooms":[],"b":1,"a":{"d":null,"c":2}})"));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(relay.command) + " " + c.input);
      // Without this the log would still hold the requests of earlier cases, and the check for
      // exactly one request would fail from the second case on.
      server.clear_log();
      Answer a = room(relay.command, input(c.input));
      ASSERT_EQ(a.kind, Answer::Kind::json) << a.data;
      EXPECT_EQ(a.data, R"({"a":{"c":2,"d":null},"b":1,"rooms":[]})");
      auto sent = requests_to(relay.path);
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].method, "POST");
      EXPECT_EQ(sent[0].body, c.posted);
      EXPECT_EQ(sent[0].header("content-type"), "application/json");
      EXPECT_EQ(sent[0].header("authorization"), "Bearer " + state_copy()->token);
    }
  }
}

TEST_F(RoomsTest, ArgumentsThatCannotBeReadSendNothing) {
  // Signed in first, so that the empty request log is due to the arguments and not to a missing
  // session.
  sign_in_me("crow");
  const struct {
    const char* args;
    const char* text;
  } cases[] = {
      {"{}", "missing required key input"},
      {R"({"inputs":1})", "missing required key input"},
      {"[]", "invalid args"},
      {R"("input")", "invalid args"},
  };
  for (const Relay& relay : kRelays) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(relay.command) + " " + c.args);
      Answer a = room(relay.command, c.args);
      EXPECT_EQ(a.kind, Answer::Kind::failure);
      EXPECT_THAT(a.data, HasSubstr(c.text));
    }
    EXPECT_TRUE(requests_to(relay.path).empty());
  }
}

TEST_F(RoomsTest, AnswersThePageGetsBack) {
  sign_in_me("jay");
  const std::string value = R"({"ok":true})";
  // The value is 11 bytes long, so 4194293 blanks bring the body to exactly the cap. Blanks count
  // towards the cap even though they are absent from the answer, and one more turns success into
  // "internal". Error codes have a limit as well: 64 characters pass through, 65 become
  // "internal".
  const struct {
    const char* name;
    fake::Response response;
    Answer::Kind kind;
    std::string data;
  } cases[] = {
      {"a body of exactly the cap", fake::Response::json(200, value + std::string(kCap - value.size(), ' ')),
       Answer::Kind::json, value},
      {"one byte over the cap", fake::Response::json(200, value + std::string(kCap - value.size() + 1, ' ')),
       Answer::Kind::failure, "internal"},
      {"a 201 with a value", fake::Response::json(201, R"([1,"two"])"), Answer::Kind::json, R"([1,"two"])"},
      {"a 204 with no body", fake::Response::empty(204), Answer::Kind::failure, "internal"},
      {"a success that is no JSON", fake::Response::json(200, "rooms!"), Answer::Kind::failure, "internal"},
      {"two values", fake::Response::json(200, "{} {}"), Answer::Kind::failure, "internal"},
      {"a room code", fake::Response::error(409, "room_full"), Answer::Kind::failure, "room_full"},
      {"slow mode", fake::Response::error(429, "slowmode"), Answer::Kind::failure, "slowmode"},
      {"a code with capitals", fake::Response::error(409, "Room_Full"), Answer::Kind::failure, "internal"},
      {"a code of 65 characters", fake::Response::error(409, std::string(65, 'r')), Answer::Kind::failure,
       "internal"},
      {"a code of 64 characters", fake::Response::error(409, std::string(64, 'r')), Answer::Kind::failure,
       std::string(64, 'r')},
  };
  for (const Relay& relay : kRelays) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(relay.command) + ", " + c.name);
      answer("POST", relay.path, c.response);
      Answer a = room(relay.command, input(R"({"action":"list"})"));
      EXPECT_EQ(a.kind, c.kind);
      EXPECT_EQ(a.data, c.data);
    }
  }
}

TEST_F(RoomsTest, ABodyCutHalfwayIsOffline) {
  sign_in_me("magpie");
  for (const Relay& relay : kRelays) {
    SCOPED_TRACE(relay.command);
    // Whole, this body would be valid JSON far below the cap, so the failure can only come from
    // the connection ending early.
    fake::Response cut = fake::Response::json(200, R"({"rooms":[)" + std::string(4096, ' ') + "]}");
    cut.cut_mid_body = true;
    answer("POST", relay.path, cut);
    Answer a = room(relay.command, input("null"));
    EXPECT_EQ(a.kind, Answer::Kind::failure);
    EXPECT_EQ(a.data, "offline");
    // A broken transfer says nothing about the token, so the user stays signed in.
    EXPECT_TRUE(state_copy());
  }
}

TEST_F(RoomsTest, SignedOutSendsNothing) {
  for (const Relay& relay : kRelays) {
    Answer a = room(relay.command, input(R"({"action":"list"})"));
    EXPECT_EQ(a.data, "unauthorized") << relay.command;
    EXPECT_TRUE(requests_to(relay.path).empty());
  }
}

// A 401 signs out only the sign-in whose token it refused; the identity is not captured, so the answer to
// an older token is still "unauthorized" but leaves the newer sign-in alone.
TEST_F(RoomsTest, A401SignsOutOnlyWhileTheSentTokenIsCurrent) {
  for (const Relay& relay : kRelays) {
    SCOPED_TRACE(relay.command);
    // The command is part of the nickname, so each round of the loop works with users of its own.
    sign_in_me(std::string("owl_") + relay.command);
    answer("POST", relay.path, fake::Response::error(401, "unauthorized"));
    EXPECT_EQ(room(relay.command, input("null")).data, "unauthorized");
    EXPECT_FALSE(state_copy()) << "the current token was refused";

    const std::string nickname = std::string("lark_") + relay.command;
    sign_in_me(nickname);
    // The 401 set above still applies to this request. The hold must be in place before the
    // command starts, or the refusal could arrive before the new sign-in.
    server.hold("POST", relay.path);
    auto pending = start_room(relay.command, input("null"));
    // The request must have reached the server with the old token before the logout; otherwise the
    // command might find no session and never exercise the late refusal.
    wait_until_held("POST", relay.path);
    ASSERT_EQ(command("logout").kind, Answer::Kind::json);
    Answer again = command("login", login_args(nickname, "password-" + nickname, false));
    ASSERT_EQ(again.kind, Answer::Kind::json) << again.data;
    const std::string fresh = state_copy()->token;
    server.release("POST", relay.path);
    EXPECT_EQ(pending.get().data, "unauthorized");
    // An ASSERT, because the next line dereferences the state.
    ASSERT_TRUE(state_copy()) << "a stale token's refusal signed the new sign-in out";
    EXPECT_EQ(state_copy()->token, fresh);
    ASSERT_EQ(command("logout").kind, Answer::Kind::json);
  }
}

}  // namespace
}  // namespace korvel::testing
