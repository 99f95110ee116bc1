// personal_call: the body it posts for each action, what it hands back, the codes and the answer cap, what
// it refuses before sending, and a whole call between two hosts through the fake server's calls.

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "account_fixture.hpp"
#include "calls/calls_command_table.hpp"
#include "core/dispatch/dispatcher.hpp"
#include "fake_server/calls_state.hpp"
#include "fake_server/message.hpp"

namespace korvel::testing {
namespace {

using Json = nlohmann::json;

// The two ids are spelled in lower case with hyphens, the form the expected bodies use even where
// an input gives the same id in capitals, in braces or as 32 bare digits.
const std::string kDevice = "67e55044-10b1-426f-9247-bb680e5fe0c8";
const std::string kOtherDevice = "00112233-4455-6677-8899-aabbccddeeff";
const std::string kCallsPath = "/v1/calls";

// Adds to the account fixture a way to run the command and a way to read back what reached the
// calls path. The tests either script one reply for that path with answer(), or install a
// CallsState that plays the server's side of a whole call.
class PersonalCallTest : public AccountTest {
 protected:
  // personal_call with `input` as given, run as the shell would, on the fixture's session or a client's.
  Answer personal_call(const std::string& input, CommandContext* on = nullptr) {
    // std::promise can't be copied, so a lambda owning it directly couldn't be either. The
    // shared_ptr makes the lambda copyable and keeps the promise alive for as long as the
    // responder is held. Only one answer may come: a second set_value would throw.
    auto promise = std::make_shared<std::promise<Answer>>();
    auto future = promise->get_future();
    Call c;
    c.command = "personal_call";
    // `input` is pasted in as it stands, so it must already be a complete JSON value. A text needs
    // its own quotes: "state" with them gives {"input":"state"}.
    c.body = R"({"input":)" + input + "}";
    c.responder = Responder([promise](Answer a) { promise->set_value(std::move(a)); });
    if (!handle_invoke(calls_commands(), c, on ? *on : ctx))
      ADD_FAILURE() << "personal_call is not in the table";
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "no answer from personal_call";
      // Without an answer there is nothing to return, and get() would block for as long as the
      // promise stays unset, so the whole test process ends here.
      std::abort();
    }
    return future.get();
  }

  std::vector<fake::Request> calls_sent() const { return requests_to(kCallsPath); }
};

// Bodies are compared as text, so key order and explicit nulls count: action, device, peer, id, in
// that order, whichever keys the input left out, reordered or gave as an array.
TEST_F(PersonalCallTest, EachActionPostsAllFourKeysAndHandsBackTheServersValue) {
  sign_in_me("heron");
  // The reply is out of order and names "finished" twice to show that it is parsed and written
  // anew rather than passed through: the later 7 replaces the null, and the keys come out sorted,
  // as {"call":null,"finished":7}.
  answer("POST", kCallsPath, fake::Response::json(200, R"({"finished":null,"call":null,"finished":7})"));
  const struct {
    const char* name;
    std::string input;
    std::string body;
  } cases[] = {
      {"a state poll with the device alone", R"({"action":"state","device":")" + kDevice + R"("})",
       R"({"action":"state","device":")" + kDevice + R"(","peer":null,"id":null})"},
      {"a start, its peer in capitals",
       R"({"action":"start","device":")" + kDevice + R"(","peer":"00112233-4455-6677-8899-AABBCCDDEEFF"})",
       R"({"action":"start","device":")" + kDevice + R"(","peer":")" + kOtherDevice + R"(","id":null})"},
      {"an accept, its id braced and the device in 32 digits",
       R"({"id":"{00112233-4455-6677-8899-aabbccddeeff}","action":"accept","device":"67e5504410b1426f9247bb680e5fe0c8"})",
       R"({"action":"accept","device":")" + kDevice + R"(","peer":null,"id":")" + kOtherDevice + R"("})"},
      {"a join with a null peer",
       R"({"action":"join","device":")" + kDevice + R"(","peer":null,"id":")" + kOtherDevice + R"("})",
       R"({"action":"join","device":")" + kDevice + R"(","peer":null,"id":")" + kOtherDevice + R"("})"},
      {"an end as a one-entry object",
       R"({"action":{"end":null},"device":")" + kDevice + R"(","id":")" + kOtherDevice + R"("})",
       R"({"action":"end","device":")" + kDevice + R"(","peer":null,"id":")" + kOtherDevice + R"("})"},
      {"the array form", R"(["start",")" + kDevice + R"(",")" + kOtherDevice + R"(",null])",
       R"({"action":"start","device":")" + kDevice + R"(","peer":")" + kOtherDevice + R"(","id":null})"},
      {"an end without its id is the server's to judge", R"({"action":"end","device":")" + kDevice + R"("})",
       R"({"action":"end","device":")" + kDevice + R"(","peer":null,"id":null})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log still holds the requests of the sign-in and of earlier cases; cleared, it must hold
    // exactly one calls request after the command.
    server.clear_log();
    Answer a = personal_call(c.input);
    EXPECT_EQ(a.kind, Answer::Kind::json) << a.data;
    EXPECT_EQ(a.data, R"({"call":null,"finished":7})");
    const auto sent = calls_sent();
    // An ASSERT, because sent[0] is read next and would be out of range if nothing had been sent.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].target, kCallsPath);
    EXPECT_EQ(sent[0].body, c.body);
    EXPECT_EQ(sent[0].header("content-type"), "application/json");
    EXPECT_THAT(sent[0].header("authorization"), ::testing::StartsWith("Bearer "));
  }
}

TEST_F(PersonalCallTest, FailedAnswersGiveTheServersCodeWhenItIsOne) {
  sign_in_me("egret");
  const std::string poll = R"({"action":"state","device":")" + kDevice + R"("})";
  // The first four codes come through unchanged, whatever the status (409, 403 or 429). The other
  // five become "internal": Call_Busy has capitals, three bodies are missing or not JSON, and the
  // 302 is itself taken as the answer.
  const struct {
    const char* name;
    fake::Response response;
    std::string code;
  } cases[] = {
      {"busy", fake::Response::error(409, "call_busy"), "call_busy"},
      {"finished", fake::Response::error(409, "call_finished"), "call_finished"},
      {"not a friend", fake::Response::error(403, "chat_unavailable"), "chat_unavailable"},
      {"too often", fake::Response::error(429, "rate_limited"), "rate_limited"},
      {"a code with capitals", fake::Response::error(409, "Call_Busy"), "internal"},
      {"an error body that is not JSON", fake::Response::json(500, "<html>"), "internal"},
      {"a success that is not JSON", fake::Response::json(200, "{\"call\":"), "internal"},
      {"a success without a body", fake::Response::empty(200), "internal"},
      {"a redirect is not followed", fake::Response::redirect(302, "/v1/elsewhere"), "internal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer("POST", kCallsPath, c.response);
    Answer a = personal_call(poll);
    EXPECT_EQ(a.kind, Answer::Kind::failure);
    EXPECT_EQ(a.data, c.code);
  }
  // Checked once, after the loop: nothing in the loop signs in again, so a session lost in any of
  // the nine cases would still be missing here.
  EXPECT_TRUE(state_copy().has_value()) << "only a 401 signs out";
}

// A JSON text of exactly `size` bytes: a string padded to fit.
std::string json_of_size(std::size_t size) {
  // Two bytes go to the quotes, so 16,384 gives 16,382 letters. `size` must be at least 2, or the
  // unsigned subtraction wraps round.
  return "\"" + std::string(size - 2, 'x') + "\"";
}

TEST_F(PersonalCallTest, AnswersAreReadUpTo16KiB) {
  sign_in_me("stork");
  const std::string poll = R"({"action":"state","device":")" + kDevice + R"("})";
  // The cap is inclusive: 16 KiB is 16,384 bytes, which still pass whole, while the 16,385 of the
  // next reply are refused outright and not cut short.
  answer("POST", kCallsPath, fake::Response::json(200, json_of_size(16'384)));
  Answer at = personal_call(poll);
  EXPECT_EQ(at.kind, Answer::Kind::json);
  EXPECT_EQ(at.data.size(), 16'384u);
  answer("POST", kCallsPath, fake::Response::json(200, json_of_size(16'385)));
  EXPECT_EQ(personal_call(poll).data, "internal");
  // Also an error body: it is read before its status is looked at.
  fake::Response long_error =
      fake::Response::json(409, R"({"error":"call_busy","pad":)" + json_of_size(16'400) + "}");
  // The pad alone, at 16,400 bytes, is over the cap. Within the cap this body would give
  // "call_busy", so "internal" shows that the size decides first.
  answer("POST", kCallsPath, long_error);
  EXPECT_EQ(personal_call(poll).data, "internal");
}

TEST_F(PersonalCallTest, InputThatIsNoCallRequestSendsNothing) {
  sign_in_me("ibis");
  // Some of these are near misses. The shifted hyphen leaves the right digits and the right length
  // of 36, so hyphen positions must be checked. An empty peer isn't a missing one. The array form
  // needs all four elements, its nulls included, so three are too few.
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"an extra key", R"({"action":"state","device":")" + kDevice + R"(","video":true})"},
      {"a device that is no UUID", R"({"action":"state","device":"laptop"})"},
      {"a device with a hyphen one place off",
       R"({"action":"state","device":"67e5504-410b1-426f-9247-bb680e5fe0c8"})"},
      {"no device", R"({"action":"state"})"},
      {"an empty peer", R"({"action":"start","device":")" + kDevice + R"(","peer":""})"},
      {"an unknown action", R"({"action":"hold","device":")" + kDevice + R"("})"},
      {"three elements", R"(["state",")" + kDevice + R"(",null])"},
      {"a text", R"("state")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clear_log();
    Answer a = personal_call(c.input);
    EXPECT_EQ(a.kind, Answer::Kind::failure);
    // A refused input is told by a message that names the command, which sets it apart from the
    // bare codes given once a request has been tried.
    EXPECT_NE(a.data, "internal");
    EXPECT_THAT(a.data, ::testing::HasSubstr("personal_call"));
    // The streamed message is evaluated only when the expectation fails, that is, when the log has
    // an entry; front() is therefore not called on an empty log.
    EXPECT_TRUE(server.log().empty()) << server.log().front().target;
  }
}

TEST_F(PersonalCallTest, SignedOutSendsNothingAndA401SignsOut) {
  const std::string poll = R"({"action":"state","device":")" + kDevice + R"("})";
  Answer out = personal_call(poll);
  EXPECT_EQ(out.kind, Answer::Kind::failure);
  EXPECT_EQ(out.data, "unauthorized");
  // Here "unauthorized" is the command's own answer. The server's 401 below gives the same code,
  // so only the empty request list tells the two apart.
  EXPECT_TRUE(calls_sent().empty());

  sign_in_me("crane");
  answer("POST", kCallsPath, fake::Response::error(401, "unauthorized"));
  EXPECT_EQ(personal_call(poll).data, "unauthorized");
  // The 401 has to clear both the session in memory and what the store holds, hence the two
  // checks.
  EXPECT_FALSE(state_copy().has_value());
  EXPECT_EQ(store->stored(), std::nullopt);
}

// Two hosts through the fake server: a ring seen by the callee's poll, the accept, the join into the call's
// room, the hang-up and its notice on the other side.
TEST_F(PersonalCallTest, ACallBetweenTwoHostsThroughTheFakeServer) {
  auto media = std::make_shared<const fake::MediaGrants>("wss://127.0.0.1:7881", "test-key");
  fake::CallsState calls(auth.accounts(), social.friendship_check(), {}, media);
  calls.install(server);
  const std::string me = sign_in_me("plover");
  auto peer_host = new_client();
  const std::string peer = sign_in(*peer_host, "dunlin");
  // The fake calls were given the friendship check, so the two must be friends before the first
  // start.
  social.make_friends(me, peer);
  const auto input = [](const std::string& action, const std::string& device, const std::string& key,
                        const std::string& value) {
    // An empty key leaves the last member out, as the polls need: the body is then just action and
    // device. Values aren't escaped, so they must hold no quotes or backslashes.
    return R"({"action":")" + action + R"(","device":")" + device + R"(")" +
           (key.empty() ? "" : R"(,")" + key + R"(":")" + value + R"(")") + "}";
  };
  const auto as_json = [](const Answer& a) {
    EXPECT_EQ(a.kind, Answer::Kind::json) << a.data;
    // A failure carries a bare code such as call_busy, which Json::parse would throw on; the null
    // value stands in once the expectation above has recorded the failure.
    return a.kind == Answer::Kind::json ? Json::parse(a.data) : Json();
  };

  Json started = as_json(personal_call(input("start", kDevice, "peer", peer)));
  // The server chooses the call's id, and every later accept, join and end must name this one.
  const std::string id = started["call"]["id"];
  EXPECT_EQ(started["call"], Json({{"id", id}, {"phase", "ringing"}, {"incoming", false}, {"peer", peer}}));

  // The callee polls with its own session and device. It sees the same id, but "incoming" is
  // turned round and "peer" now names the caller.
  Json rung = as_json(personal_call(input("state", kOtherDevice, "", ""), &peer_host->ctx));
  EXPECT_EQ(rung["call"], Json({{"id", id}, {"phase", "ringing"}, {"incoming", true}, {"peer", me}}));
  // Calling back the one who is ringing doesn't count as accepting: the callee is already in a
  // call, so the start is refused as busy.
  EXPECT_EQ(personal_call(input("start", kOtherDevice, "peer", me), &peer_host->ctx).data, "call_busy");

  Json accepted = as_json(personal_call(input("accept", kOtherDevice, "id", id), &peer_host->ctx));
  EXPECT_EQ(accepted["call"]["phase"], "active");
  // The caller gets no push of the accept; it learns of it from its own next poll.
  EXPECT_EQ(as_json(personal_call(input("state", kDevice, "", "")))["call"]["phase"], "active");

  Json joined = as_json(personal_call(input("join", kOtherDevice, "id", id), &peer_host->ctx));
  EXPECT_EQ(joined["url"], "wss://127.0.0.1:7881");
  // Only the token's shape is checked: three parts of URL-safe base64 characters joined by dots.
  EXPECT_THAT(joined["token"].get<std::string>(),
              ::testing::MatchesRegex("[-_A-Za-z0-9]+\\.[-_A-Za-z0-9]+\\.[-_A-Za-z0-9]+"));
  EXPECT_FALSE(joined.contains("channel"));

  Json ended = as_json(personal_call(input("end", kDevice, "id", id)));
  EXPECT_EQ(ended, Json::parse(R"({"call":null,"finished":{"id":")" + id + R"(","reason":"ended"}})"));
  // The side that didn't hang up gets the same value from its poll as the other got from its end,
  // with the call's id and the reason. Joining by that id then gives call_finished.
  Json seen = as_json(personal_call(input("state", kOtherDevice, "", ""), &peer_host->ctx));
  EXPECT_EQ(seen, ended);
  EXPECT_EQ(personal_call(input("join", kOtherDevice, "id", id), &peer_host->ctx).data, "call_finished");
}

}  // namespace
}  // namespace korvel::testing
