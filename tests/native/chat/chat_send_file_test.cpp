// A file sent as a framed body: what is checked before a permit is taken, and what reaches the server.

#include <gmock/gmock.h>

#include "core/json/parse.hpp"
#include "media_fixture.hpp"

namespace korvel::testing {
namespace {

class ChatSendFileTest : public MediaTest {};

const std::string kPeer = "0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b";

// A new draft each time: the server takes a repeated client_id for a retry of the same message.
std::string upload_header(const std::string& name, const std::string& type = "") {
  // Counts across all tests of the process. The first draft ends in 11 (10 + 1), and starting from
  // 10 keeps the suffix at two digits, which completes the twelve of the last UUID group up to the
  // 89th draft. `name` and `type` are inserted unescaped, so they must not hold quotes or
  // backslashes.
  static int drafts = 0;
  std::string header = R"({"client_id":"6f1c2b3a-4d5e-4f60-8172-9384950000)" + std::to_string(10 + ++drafts) +
                       R"(","body":"подпись","reply_to":null,"name":")" + name + "\"";
  if (!type.empty()) header += R"(,"video_type":")" + type + "\"";
  return header + "}";
}

// With both permits taken, a call that passes the checks before the permit answers "rate_limited"; one that
// fails them answers "invalid_media" without ever asking for a permit.
TEST_F(ChatSendFileTest, ThePeerHeaderAndTheBodyAreCheckedBeforeAnyPermit) {
  sign_in_me("kotare");
  // The two permits stay taken until the end of the test, so no case can get as far as an upload.
  auto one = chat_state.transfer_permits.try_acquire();
  auto two = chat_state.transfer_permits.try_acquire();
  // Without both permits in hand an accepted case would not stop at "rate_limited", and the table
  // would prove nothing.
  ASSERT_TRUE(one && two);
  // The frame itself is valid and the same for all cases, so the headers alone decide the outcome.
  const std::string body = framed_body(upload_header("a.txt"), "x");
  const struct {
    const char* name;
    std::vector<Header> headers;
    const char* code;
  } cases[] = {
      {"hyphenated", {{"content-type", "application/octet-stream"}, {"x-chat-peer", kPeer}}, "rate_limited"},
      {"in braces and capitals",
       {{"content-type", "application/octet-stream"},
        {"x-chat-peer", "{0B7E29A4-5C1D-4F3E-9A8B-7C6D5E4F3A2B}"}},
       "rate_limited"},
      {"without hyphens",
       {{"content-type", "application/octet-stream"}, {"x-chat-peer", "0b7e29a45c1d4f3e9a8b7c6d5e4f3a2b"}},
       "rate_limited"},
      {"as a URN",
       {{"content-type", "application/octet-stream"}, {"x-chat-peer", "URN:UUID:" + kPeer}},
       "rate_limited"},
      {"a content type with a parameter, in capitals",
       {{"content-type", "Application/Octet-Stream; charset=binary"}, {"x-chat-peer", kPeer}},
       "rate_limited"},
      {"no peer header", {{"content-type", "application/octet-stream"}}, "invalid_media"},
      {"an empty peer header",
       {{"content-type", "application/octet-stream"}, {"x-chat-peer", ""}},
       "invalid_media"},
      {"a byte above 0x7E",
       {{"content-type", "application/octet-stream"}, {"x-chat-peer", kPeer + "\xc3\xa9"}},
       "invalid_media"},
      {"a control character",
       {{"content-type", "application/octet-stream"}, {"x-chat-peer", kPeer + "\x01"}},
       "invalid_media"},
      {"a tab is header text but no UUID",
       {{"content-type", "application/octet-stream"}, {"x-chat-peer", kPeer + "\t"}},
       "invalid_media"},
      {"no UUID", {{"content-type", "application/octet-stream"}, {"x-chat-peer", "peer-1"}}, "invalid_media"},
      {"a JSON argument object",
       {{"content-type", "application/json"}, {"x-chat-peer", kPeer}},
       "invalid_media"},
      {"no content type", {{"x-chat-peer", kPeer}}, "invalid_media"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(raw("chat_send_file", body, c.headers).data, c.code);
  }
  // The log is not cleared after signing in, so it need not be empty; what matters is that its
  // last entry is no request for this peer.
  EXPECT_TRUE(server.log().empty() || server.log().back().path != "/v1/chats/" + kPeer);
}

TEST_F(ChatSendFileTest, TheFrameGoesToTheServerUnchangedAndItsFileCanBeFetched) {
  const std::string peer = signed_in_with_friend("riroriro", "popokatea");
  std::string file(3u << 20, '\0');
  // 7 and 256 share no factor, so the pattern 0, 7, 14, ... runs through all 256 byte values
  // before it repeats. Zero bytes and bytes above 0x7F are thus part of the frame and would show
  // any handling as text.
  for (std::size_t i = 0; i < file.size(); ++i)
    file[i] = static_cast<char>(i * 7 % 256);
  const struct {
    const char* name;
    std::string header;
    // The type the server reports back: the one given in the header, or application/octet-stream
    // when the header has none.
    std::string media_type;
    bool listed;  // a photo: recorded in the index
  } cases[] = {
      {"a QuickTime video", upload_header("clip.mov", "video/quicktime"), "video/quicktime", false},
      {"a file of no known type", upload_header("data.bin"), "application/octet-stream", false},
      {"a large photo", upload_header("big.png", "image/png"), "image/png", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clear_log();
    const std::string body = framed_body(c.header, file);
    std::string upper = peer;
    // toupper is defined only for values of unsigned char and EOF, hence the cast before the call.
    for (char& ch : upper)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The peer goes in with capitals and braces, yet the request is looked up below under the
    // lower-case path, so the header's spelling must not reach the URL.
    Answer a = raw("chat_send_file", body, upload_headers("{" + upper + "}"));
    // The rest of the round parses this answer, so a failure has to end the test here.
    ASSERT_EQ(a.kind, Answer::Kind::json) << a.data;
    const auto sent_requests = requests_to("/v1/chats/" + peer);
    ASSERT_EQ(sent_requests.size(), 1u);
    EXPECT_EQ(sent_requests[0].method, "POST");
    EXPECT_EQ(sent_requests[0].header("content-type"), "application/octet-stream");
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both 3 MiB bodies on a mismatch.
    EXPECT_TRUE(sent_requests[0].body == body) << "the frame was changed on the way";

    auto message = json::parse(a.data);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->find("media_type")->as_string(), c.media_type);
    EXPECT_EQ(message->find("body")->as_string(), "подпись");
    // Numbers are kept as their text, so the id is converted straight to 64 bits without passing
    // through a floating-point value.
    const std::int64_t id = std::stoll(message->find("id")->as_number().text);
    // The index is asked for this identity, peer and message together; only the image is expected
    // to be in it.
    EXPECT_EQ(media_index_contains(*identity(), uuid(peer), id), c.listed);
    // All three are fetched with "video":true, the photo included, and must come back byte for
    // byte.
    EXPECT_TRUE(chat("chat_media", media_args(peer, id, true)).data == file);
  }
}

}  // namespace
}  // namespace korvel::testing
