// The attachments of the chat routes: inline photos and framed uploads served back byte for byte, the
// refusals, and the media faults as a client meets them on the wire.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "two_friends_fixture.hpp"

#include "fake_server/media_faults.hpp"

namespace korvel::fake {
namespace {

using testing::CurlClient;
using testing::Reply;
using Json = nlohmann::json;

// Builds an upload body: the header's length as four bytes, highest first, then the JSON header,
// then the raw file. A header of 300 bytes starts with 00 00 01 2c. The casts keep only the low
// eight bits of each shifted value.
std::string framed(const std::string& header, const std::string& file) {
  const auto n = static_cast<std::uint32_t>(header.size());
  std::string out{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                  static_cast<char>(n)};
  return out + header + file;
}

class MediaRoutesTest : public TwoFriendsTest {
 protected:
  MediaRoutesTest() : TwoFriendsTest("m") {}

  // Framed uploads go to the same path as JSON messages; the content type is what sets them apart
  // in the request.
  Reply upload(const std::string& token, const std::string& peer, const std::string& body) {
    return as(token, "POST", "/chats/" + peer, body, "application/octet-stream");
  }
};

TEST_F(MediaRoutesTest, AttachmentsAreServedAsTheyWereSent) {
  // "AAEC/w==" is 00 01 02 ff.
  Reply inline_photo =
      as(ann_token_, "POST", "/chats/" + bob_,
         R"({"client_id":"c1","body":"","media":{"name":"a.png","mime":"image/png","data":"AAEC/w=="}})");
  ASSERT_EQ(inline_photo.status, 200) << inline_photo.body;
  const auto photo_id = Json::parse(inline_photo.body)["id"].get<std::int64_t>();

  // One MiB whose pattern repeats every 253 bytes. That period shares no factor with a power of
  // two, so a block of 4096 bytes lost or sent twice shifts the pattern by 48 and shows up in the
  // comparison.
  std::string file(1u << 20, '\0');
  for (std::size_t i = 0; i < file.size(); ++i)
    file[i] = static_cast<char>(i % 253);
  Reply video = upload(bob_token_, ann_,
                       framed(R"({"client_id":"c2","body":"смотри","reply_to":null,"name":"clip.mov",)"
                              R"("video_type":"video/quicktime"})",
                              file));
  ASSERT_EQ(video.status, 200) << video.body;
  Json v = Json::parse(video.body);
  EXPECT_EQ(v["media_type"], "video/quicktime");
  EXPECT_EQ(v["media_name"], "clip.mov");
  EXPECT_EQ(v["media_size"], file.size());
  EXPECT_EQ(v["body"], "смотри");
  // Without video_type in the header the type falls back to application/octet-stream, even though
  // the name has an extension.
  Reply plain =
      upload(bob_token_, ann_, framed(R"({"client_id":"c3","body":"","reply_to":null,"name":"x.bin"})", "z"));
  ASSERT_EQ(plain.status, 200) << plain.body;
  EXPECT_EQ(Json::parse(plain.body)["media_type"], "application/octet-stream");

  const struct {
    const char* name;
    std::string token;
    std::int64_t id;
    // A std::string with its length given, because the photo begins with a zero byte and would be
    // empty if read as a C string.
    std::string bytes;
    std::string type;
  } cases[] = {
      {"an inline photo, to its sender", ann_token_, photo_id, std::string("\x00\x01\x02\xff", 4),
       "image/png"},
      {"an inline photo, to its reader", bob_token_, photo_id, std::string("\x00\x01\x02\xff", 4),
       "image/png"},
      {"a framed video", ann_token_, v["id"].get<std::int64_t>(), file, "video/quicktime"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The path names the other side of the chat, so the same message is reached through Bob's id
    // by Ann and through Ann's id by Bob.
    const std::string peer = c.token == ann_token_ ? bob_ : ann_;
    Reply r = as(c.token, "GET", "/chats/" + peer + "/" + std::to_string(c.id) + "/media");
    ASSERT_EQ(r.status, 200) << r.body.substr(0, 100);
    // Compared inside EXPECT_TRUE so that a mismatch prints 40 bytes and not two bodies of a MiB
    // each.
    EXPECT_TRUE(r.body == c.bytes) << ::testing::PrintToString(r.body.substr(0, 40));
    EXPECT_NE(r.head.find("Content-Type: " + c.type), std::string::npos) << r.head;
  }
}

TEST_F(MediaRoutesTest, RefusalsAreCodes) {
  Reply text = as(ann_token_, "POST", "/chats/" + bob_, R"({"client_id":"t","body":"no file"})");
  ASSERT_EQ(text.status, 200);
  const std::string text_id = std::to_string(Json::parse(text.body)["id"].get<std::int64_t>());
  // Carol has an account and a valid token but no friendship with Ann, so her 403s come from the
  // chat and not from the sign-in.
  const std::string carol = user("carol_m", "Кэрол");
  const std::string carol_token = auth_.issue_token(carol);
  // Complete and valid, so that the rows using it are refused for the file or the sender and not
  // for the header.
  const std::string header = R"({"client_id":"u","body":"","reply_to":null,"name":"a.txt"})";
  // The requests are sent while this table is being built, from the top row down; the loop below
  // only checks the stored replies. A message without an attachment and a message that does not
  // exist give the same 404, while a stranger to the chat gets 403. The large file is 50 * 1048576
  // + 1 = 52428801 bytes.
  const struct {
    const char* name;
    Reply reply;
    long status;
    std::string code;
  } cases[] = {
      {"media without a token", client_.send("GET", server_.base_url() + "/chats/" + bob_ + "/1/media"), 401,
       "unauthorized"},
      {"media of a message without one", as(ann_token_, "GET", "/chats/" + bob_ + "/" + text_id + "/media"),
       404, "chat_unavailable"},
      {"media of no message", as(ann_token_, "GET", "/chats/" + bob_ + "/999/media"), 404,
       "chat_unavailable"},
      {"media of a chat between others", as(carol_token, "GET", "/chats/" + ann_ + "/" + text_id + "/media"),
       403, "chat_unavailable"},
      {"an edit of an attachment path",
       as(ann_token_, "PATCH", "/chats/" + bob_ + "/" + text_id + "/media", R"({"body":"x"})"), 404,
       "not_found"},
      {"a frame with no file", upload(ann_token_, bob_, framed(header, "")), 400, "invalid_media"},
      {"a frame whose header is no JSON", upload(ann_token_, bob_, framed("{name", "x")), 400,
       "invalid_media"},
      {"a frame without a name", upload(ann_token_, bob_, framed(R"({"client_id":"u","body":""})", "x")), 400,
       "invalid_media"},
      {"a frame without a client_id", upload(ann_token_, bob_, framed(R"({"body":"","name":"a"})", "x")), 400,
       "bad_request"},
      {"a file of 50 MiB and a byte",
       upload(ann_token_, bob_, framed(header, std::string((50u << 20) + 1, 'f'))), 400, "invalid_media"},
      {"a frame to a stranger", upload(carol_token, ann_, framed(header, "x")), 403, "chat_unavailable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.reply.status, c.status) << c.reply.body.substr(0, 100);
    // The whole body is compared, so an added field or message text would fail as well as a wrong
    // code.
    EXPECT_EQ(c.reply.body, R"({"error":")" + c.code + R"("})");
  }
}

TEST_F(MediaRoutesTest, FaultsSetThroughTheControlRouteAnswerInPlaceOfTheAttachment) {
  // No message 5 exists in this chat, so any attachment that comes back here was made by the
  // fault. The control route takes the path with its /v1 prefix, while as() is given the path
  // without it.
  const std::string api_path = "/chats/" + bob_ + "/5/media";
  const std::string path = "/v1" + api_path;
  const auto set = [&](const std::string& query) {
    return client_.send("POST", origin() + "/test/media-fault?path=" + path + "&" + query).status;
  };
  // Setting a fault for a path replaces the one before it, which is why the steps below need no
  // reset in between.
  ASSERT_EQ(set("fault=body&bytes=300"), 204);
  Reply body = as(ann_token_, "GET", api_path);
  EXPECT_EQ(body.status, 200);
  EXPECT_EQ(body.body, media_pattern(300));
  EXPECT_NE(body.head.find("Content-Length: 300"), std::string::npos) << body.head;

  // A chunked answer has no declared length, so the client learns the end from the framing alone;
  // the head must therefore lack Content-Length.
  ASSERT_EQ(set("fault=chunked&bytes=700000"), 204);
  Reply chunked = as(ann_token_, "GET", api_path);
  EXPECT_TRUE(chunked.body == media_pattern(700000));
  EXPECT_NE(chunked.head.find("Transfer-Encoding: chunked"), std::string::npos) << chunked.head;
  EXPECT_EQ(chunked.head.find("Content-Length"), std::string::npos) << chunked.head;

  // 8388609 is 8 MiB and one byte. The head promises that much but the body ends sooner, so the
  // status line arrives and libcurl still reports an error. That is why code is checked here and
  // not the status.
  ASSERT_EQ(set("fault=declare&bytes=8388609"), 204);
  Reply declared = as(ann_token_, "GET", api_path);
  EXPECT_NE(declared.head.find("Content-Length: 8388609"), std::string::npos) << declared.head;
  EXPECT_NE(declared.code, CURLE_OK) << "a body shorter than declared reads as cut";

  ASSERT_EQ(set("fault=empty"), 204);
  Reply empty = as(ann_token_, "GET", api_path);
  EXPECT_EQ(empty.status, 200);
  EXPECT_TRUE(empty.body.empty());

  ASSERT_EQ(set("fault=unavailable"), 204);
  Reply gone = as(ann_token_, "GET", api_path);
  EXPECT_EQ(gone.status, 404);
  EXPECT_EQ(gone.body, R"({"error":"chat_unavailable"})");
  // Sent through client_ directly, without the Authorization header: the token is checked before
  // the fault is looked at.
  EXPECT_EQ(client_.send("GET", server_.base_url() + api_path).status, 401) << "a fault still wants a token";

  // Once the fault is cleared the real route answers again, and it finds no such message.
  ASSERT_EQ(set("fault=none"), 204);
  EXPECT_EQ(as(ann_token_, "GET", api_path).body, R"({"error":"chat_unavailable"})") << "no message 5";
  EXPECT_EQ(as(ann_token_, "GET", api_path).status, 404);

  // In turn: a size left out, a size that is no number, an unknown fault, and a size too large to
  // be accepted.
  for (const std::string bad :
       {"fault=body", "fault=body&bytes=x", "fault=loud", "fault=body&bytes=99999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(set(bad), 400);
  }
  // The fault itself is a valid one, so the 400 is for the path, which lies outside the /v1
  // routes.
  EXPECT_EQ(client_.send("POST", origin() + "/test/media-fault?path=/test/x&fault=empty").status, 400);
}

}  // namespace
}  // namespace korvel::fake
