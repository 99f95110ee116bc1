// What the chat commands send and what they hand back: paths, queries, bodies, the inline attachment limit,
// the answer caps, and commands for one peer running side by side.

#include <gmock/gmock.h>

#include <thread>

#include "chat_fixture.hpp"
#include "fake_server/message.hpp"

namespace korvel::testing {
namespace {

using namespace std::chrono_literals;

// The canonical spelling, in lower case with hyphens. Cases that pass a peer or client_id in
// capitals or braces still expect this form in the path or body that is sent.
const std::string kPeer = "0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b";
// Must stay below kPeer: constants at namespace scope in one file are initialised in the order
// they are written, and this one reads the other.
const std::string kPeerPath = "/v1/chats/" + kPeer;

// The Base64 of `bytes` zero bytes, padded.
std::string base64_zeros(std::size_t bytes) {
  // Three zero bytes encode to "AAAA"; a remainder of one or two bytes adds one padded group. 8
  // MiB is 2,796,202 groups of three and 2 bytes over, so 11,184,808 characters plus "AAA=" make
  // 11,184,812.
  std::string out((bytes / 3) * 4, 'A');
  if (bytes % 3 == 1) out += "AA==";
  if (bytes % 3 == 2) out += "AAA=";
  return out;
}

class ChatRequestsTest : public ChatTest {
 protected:
  // The one request that reached `path`, whatever the method.
  fake::Request only_request_to(const std::string& path) {
    auto sent = requests_to(path);
    EXPECT_EQ(sent.size(), 1u) << path;
    // EXPECT_EQ lets the test go on after a failure, so a missing request gives an empty one here
    // instead of front() on an empty list.
    return sent.empty() ? fake::Request{} : sent.front();
  }
};

// The query has a fixed order whatever order the arguments came in, and a null cursor is left out
// like an absent one. Zero is a value of its own: "since":0 is sent as since=0. Both ends of the
// signed 64-bit range must pass through digit for digit.
TEST_F(ChatRequestsTest, HistoryAsksForTheGivenCursorsBeforeFirst) {
  sign_in_me("kite");
  answer("GET", kPeerPath, fake::Response::json(200, R"({"messages":[],"more":false,"cursor":3})"));
  const struct {
    const char* name;
    std::string args;
    std::string target;
  } cases[] = {
      {"neither", peer_args(kPeer), kPeerPath},
      {"both null", peer_args(kPeer, R"("before":null,"since":null)"), kPeerPath},
      {"since", peer_args(kPeer, R"("since":12)"), kPeerPath + "?since=12"},
      {"before", peer_args(kPeer, R"("before":40)"), kPeerPath + "?before=40"},
      {"both, since given first", peer_args(kPeer, R"("since":12,"before":40)"),
       kPeerPath + "?before=40&since=12"},
      {"negative and zero", peer_args(kPeer, R"("before":-1,"since":0)"), kPeerPath + "?before=-1&since=0"},
      {"the extremes", peer_args(kPeer, R"("before":9223372036854775807,"since":-9223372036854775808)"),
       kPeerPath + "?before=9223372036854775807&since=-9223372036854775808"},
      {"a peer in capitals and braces", R"({"peer":"{0B7E29A4-5C1D-4F3E-9A8B-7C6D5E4F3A2B}"})", kPeerPath},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one path, so without this the requests of earlier rounds would be counted
    // and only_request_to would fail from the second case on.
    server.clear_log();
    Answer a = chat("chat_history", c.args);
    EXPECT_EQ(a.data, R"({"cursor":3,"messages":[],"more":false})");
    // Requests are looked up by path without the query; the query is checked through target below.
    const fake::Request sent = only_request_to(kPeerPath);
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.target, c.target);
  }
}

// Integers are judged by their spelling as well as their value: 12.0 is refused though it is
// whole, and "4" is refused for being text. 9223372036854775808 is one more than the largest
// signed 64-bit number.
TEST_F(ChatRequestsTest, ArgumentsOutsideTheirTypesSendNothing) {
  sign_in_me("tern");
  const struct {
    const char* name;
    const char* command;
    std::string args;
  } cases[] = {
      {"a cursor with a fraction", "chat_history", peer_args(kPeer, R"("since":1.5)")},
      {"a cursor past the range", "chat_history", peer_args(kPeer, R"("before":9223372036854775808)")},
      {"a cursor as text", "chat_history", peer_args(kPeer, R"("since":"4")")},
      {"a peer that is no UUID", "chat_history", R"({"peer":"robin"})"},
      {"no peer", "chat_send", R"({"input":{"client_id":"0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b","body":""}})"},
      {"a reply_to of 12.0", "chat_send",
       peer_args(
           kPeer,
           R"("input":{"client_id":"0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b","body":"","reply_to":12.0})")},
      {"media without mime", "chat_send",
       peer_args(kPeer, R"("input":{"client_id":"0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b","body":"",)"
                        R"("media":{"name":"a","data":"QUJD"}})")},
      {"an edit without text", "chat_edit", peer_args(kPeer, R"("id":3)")},
      {"an edit id with a fraction", "chat_edit", peer_args(kPeer, R"("id":3.5,"text":"x")")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clear_log();
    Answer a = chat(c.command, c.args);
    EXPECT_EQ(a.kind, Answer::Kind::failure);
    // "internal" is the code the cap test below expects for an answer that is too long. Here the
    // arguments themselves are at fault, so some other code must come back.
    EXPECT_NE(a.data, "internal");
    // The streamed part runs only when the expectation fails, which means the log has an entry and
    // front() is valid.
    EXPECT_TRUE(server.log().empty()) << server.log().front().target;
  }
}

// Bodies are compared as text, so key order counts: client_id, body, reply_to, forward, media,
// with null for what was not given. Undeclared keys such as "extra", or "x" inside media, are
// dropped. An edit takes its new text from "text" and sends it as "body"; the "body":"no" among
// its arguments must not get through.
TEST_F(ChatRequestsTest, SendAndEditPostExactlyTheirBodies) {
  sign_in_me("wren");
  answer("POST", kPeerPath, fake::Response::json(200, R"({"id":1})"));
  // The message id becomes the last path segment in plain decimal, sign included, so -5 gives
  // "/-5".
  answer("PATCH", kPeerPath + "/-5", fake::Response::json(200, R"({"id":-5})"));
  answer("PATCH", kPeerPath + "/9223372036854775807", fake::Response::json(200, R"({"id":2})"));
  const struct {
    const char* name;
    const char* command;
    std::string args;
    std::string method;
    std::string path;
    std::string body;
  } cases[] = {
      {"a plain draft, its id in capitals", "chat_send",
       peer_args(kPeer, R"("input":{"client_id":"0B7E29A4-5C1D-4F3E-9A8B-7C6D5E4F3A2B","body":"привет"})"),
       "POST", kPeerPath,
       R"({"client_id":"0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b","body":"привет","reply_to":null,"forward":null,)"
       R"("media":null})"},
      {"a reply with an attachment and an undeclared key", "chat_send",
       peer_args(kPeer,
                 R"("input":{"media":{"data":"QUJD","mime":"image/png","name":"a.png","x":1},"reply_to":-5,)"
                 R"("client_id":"{0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b}","body":"","extra":true})"),
       "POST", kPeerPath,
       R"({"client_id":"0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b","body":"","reply_to":-5,"forward":null,)"
       R"("media":{"name":"a.png","mime":"image/png","data":"QUJD"}})"},
      {"a forward", "chat_send",
       peer_args(kPeer,
                 R"("input":{"client_id":"0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b","body":"","forward":77})"),
       "POST", kPeerPath,
       R"({"client_id":"0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b","body":"","reply_to":null,"forward":77,"media":null})"},
      {"an edit of a negative id", "chat_edit",
       peer_args(kPeer, R"("id":-5,"text":"новый \"текст\"","body":"no")"), "PATCH", kPeerPath + "/-5",
       R"({"body":"новый \"текст\""})"},
      {"an emptied text", "chat_edit", peer_args(kPeer, R"("id":9223372036854775807,"text":"")"), "PATCH",
       kPeerPath + "/9223372036854775807", R"({"body":""})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clear_log();
    Answer a = chat(c.command, c.args);
    EXPECT_EQ(a.kind, Answer::Kind::json) << a.data;
    // Looking the request up by the expected path also checks the path: a request sent elsewhere
    // leaves the count at 0.
    const fake::Request sent = only_request_to(c.path);
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.body, c.body);
    EXPECT_EQ(sent.header("content-type"), "application/json");
    EXPECT_THAT(sent.header("authorization"), ::testing::StartsWith("Bearer "));
  }
}

// All four commands rewrite the answer in the same way, and a 201 to a send counts as success just
// like a 200.
TEST_F(ChatRequestsTest, AnswersReachThePageInCanonicalForm) {
  sign_in_me("rook");
  const std::string body = R"({"z":1,"a":{"d":[1.50,2e3],"c":"é\/"},"z":[true,null]})";
  // Keys are sorted at each level, the later of two equal keys wins ("z" ends as the array, not
  // 1), and the escaped slash becomes a plain one. Numbers keep their spelling: 1.50 does not
  // become 1.5, nor 2e3 become 2000.
  const std::string canonical = R"({"a":{"c":"é/","d":[1.50,2e3]},"z":[true,null]})";
  answer("GET", "/v1/chats", fake::Response::json(200, body));
  answer("GET", kPeerPath, fake::Response::json(200, body));
  answer("POST", kPeerPath, fake::Response::json(201, body));
  answer("PATCH", kPeerPath + "/4", fake::Response::json(200, body));
  const std::string draft = R"("input":{"client_id":"0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b","body":"x"})";
  const struct {
    const char* command;
    std::string args;
  } cases[] = {
      {"chat_recent", "{}"},
      {"chat_history", peer_args(kPeer)},
      {"chat_send", peer_args(kPeer, draft)},
      {"chat_edit", peer_args(kPeer, R"("id":4,"text":"x")")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Answer a = chat(c.command, c.args);
    EXPECT_EQ(a.kind, Answer::Kind::json);
    EXPECT_EQ(a.data, canonical);
  }
}

// 11,184,812 characters are the Base64 of exactly 8 MiB.
TEST_F(ChatRequestsTest, TheInlineAttachmentLimitIsCheckedBeforeAnyRequest) {
  // No answer is prepared in this test, so the peer has to be one the fake server knows and the
  // reply is the one it builds for the stored message.
  const std::string peer = signed_in_with_friend("lark", "finch");
  const std::string at_limit = base64_zeros(8 * 1024 * 1024);
  ASSERT_EQ(at_limit.size(), 11'184'812u);
  const struct {
    const char* name;
    std::string data;
    bool sent;
  } cases[] = {
      {"at the limit", at_limit, true},
      {"one character over", at_limit + "A", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clear_log();
    const std::string args = peer_args(
        peer, std::string(R"("input":{"client_id":"0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b","body":"",)") +
                  R"("media":{"name":"big.bin","mime":"application/octet-stream","data":")" + c.data +
                  R"("}})");
    Answer a = chat("chat_send", args);
    // Counts the POSTs that arrived. The case over the limit must leave this at 0, which shows
    // that the refusal happened before anything was sent.
    EXPECT_EQ(sent("POST", "/v1/chats/" + peer), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(a.kind, Answer::Kind::json);
      // 8388608 is 8 * 1024 * 1024, the size after decoding and not the length of the Base64 text.
      EXPECT_THAT(a.data, ::testing::HasSubstr(R"("media_size":8388608)"));
    } else {
      EXPECT_EQ(a.kind, Answer::Kind::failure);
      EXPECT_EQ(a.data, "invalid_media");
    }
  }
}

// A JSON text of exactly `size` bytes: a string padded to fit.
std::string json_of_size(std::size_t size) {
  // The two quotes count towards the size, so 65,536 gives 65,534 letters between them. `size`
  // must be at least 2, as the unsigned subtraction would wrap below that.
  return "\"" + std::string(size - 2, 'x') + "\"";
}

// Lists get 2 MiB and single messages 64 KiB. Each command is tried twice, with an answer of
// exactly its cap and with one byte more, so a limit that is off by one in either direction fails.
TEST_F(ChatRequestsTest, EachAnswerIsReadUpToItsCapAndNoFurther) {
  sign_in_me("crane");
  const std::string draft = R"("input":{"client_id":"0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b","body":"x"})";
  const struct {
    const char* command;
    std::string args;
    std::string method;
    std::string path;
    std::size_t cap;
  } cases[] = {
      {"chat_recent", "{}", "GET", "/v1/chats", 2'097'152},
      {"chat_history", peer_args(kPeer), "GET", kPeerPath, 2'097'152},
      {"chat_send", peer_args(kPeer, draft), "POST", kPeerPath, 65'536},
      {"chat_edit", peer_args(kPeer, R"("id":4,"text":"x")"), "PATCH", kPeerPath + "/4", 65'536},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    answer(c.method, c.path, fake::Response::json(200, json_of_size(c.cap)));
    Answer at = chat(c.command, c.args);
    EXPECT_EQ(at.kind, Answer::Kind::json);
    // A plain string is already in canonical form, so its length comes through unchanged and can
    // be compared with the cap.
    EXPECT_EQ(at.data.size(), c.cap);
    // Takes the place of the answer set above for the same method and path.
    answer(c.method, c.path, fake::Response::json(200, json_of_size(c.cap + 1)));
    EXPECT_EQ(chat(c.command, c.args).data, "internal");
  }
}

// Nothing is locked across an exchange: the second history and the send reach the server while the first
// history still waits for its answer.
TEST_F(ChatRequestsTest, CommandsForOnePeerRunAtOnce) {
  const std::string peer = signed_in_with_friend("plover", "dunlin");
  const std::string path = "/v1/chats/" + peer;
  // Both holds must be in place before any command starts, or a request could be answered before
  // it is counted as waiting.
  server.hold("GET", path);
  server.hold("POST", path);
  auto first = start_chat("chat_history", peer_args(peer));
  // The cursor changes only the query, so both histories wait under the same path and are counted
  // together.
  auto second = start_chat("chat_history", peer_args(peer, R"("since":0)"));
  auto send = start_chat(
      "chat_send",
      peer_args(peer, R"("input":{"client_id":"0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b","body":"x"})"));
  // Polls for up to 3000 * 10 ms, or 30 seconds, and stops as soon as all three requests wait. If
  // one command blocked another, the loop would run out and the counts below would fail.
  for (int i = 0; i < 3000 && (server.waiting("GET", path) < 2 || server.waiting("POST", path) < 1); ++i)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(server.waiting("GET", path), 2u);
  EXPECT_EQ(server.waiting("POST", path), 1u);
  // The send is let go first and must finish while both histories are still held, which shows that
  // it does not depend on them.
  server.release("POST", path);
  EXPECT_EQ(send.get().kind, Answer::Kind::json);
  // One release lets both waiting histories go.
  server.release("GET", path);
  EXPECT_EQ(first.get().kind, Answer::Kind::json);
  EXPECT_EQ(second.get().kind, Answer::Kind::json);
}

}  // namespace
}  // namespace korvel::testing
