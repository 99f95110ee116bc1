// The chat routes as the host meets them on the wire: the answer shapes, the codes, and a send whose
// answer is cut after the server stored the message.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "two_friends_fixture.hpp"

namespace korvel::fake {
namespace {

using testing::CurlClient;
using testing::Reply;
using Json = nlohmann::json;

// Sends chat requests as Ann, Bob and a third user and checks the JSON or the refusal code that
// comes back. Ids, send times and cursors are taken from earlier answers and put into later paths
// and expected values, so the steps inside a test depend on their order. Paths given to as() leave
// out the /v1 prefix, while the control route that cuts an answer is reached through origin() and
// needs the full path. The helper here raises ASCII letters only and leaves other bytes alone,
// which is enough for a user id.
std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

class ChatRoutesTest : public TwoFriendsTest {
 protected:
  ChatRoutesTest() : TwoFriendsTest("1") {}

  // The texts are pasted into the JSON without escaping, so a client id or body with a quote or a
  // backslash would break the draft. reply_to and forward are sent as explicit nulls.
  static std::string draft(const std::string& client_id, const std::string& body,
                           const std::string& extra = "") {
    return R"({"client_id":")" + client_id + R"(","body":")" + body + R"(","reply_to":null,"forward":null,)" +
           R"("media":)" + (extra.empty() ? "null" : extra) + "}";
  }
};

// The shapes the page reads, key for key.
TEST_F(ChatRoutesTest, AnswersHaveTheShapesThePageReads) {
  Reply plain = as(ann_token_, "POST", "/chats/" + bob_, draft("c1", "привет"));
  ASSERT_EQ(plain.status, 200) << plain.body;
  Json m = Json::parse(plain.body);
  // The id and the time are the server's choice, so they are read from the answer and put back
  // into the expected value. The comparison then pins the remaining keys, and an extra key would
  // fail it too.
  const std::int64_t id = m["id"];
  const std::int64_t sent_at = m["sent_at"];
  EXPECT_EQ(m, Json::parse(R"({"id":)" + std::to_string(id) + R"(,"revision":1,"sender":")" + ann_ +
                           R"(","body":"привет","sent_at":)" + std::to_string(sent_at) +
                           R"(,"edited":false,"reply_to":null,"reply_author":"","reply_excerpt":""})"));

  // Written by hand instead of with draft(), since it needs a reply and leaves the forward key out
  // altogether, which the route has to accept.
  Reply photo = as(bob_token_, "POST", "/chats/" + ann_,
                   R"({"client_id":"c2","body":"","reply_to":)" + std::to_string(id) +
                       R"(,"media":{"name":"cat.png","mime":"image/png","data":"QUJD"}})");
  ASSERT_EQ(photo.status, 200) << photo.body;
  Json p = Json::parse(photo.body);
  EXPECT_EQ(p["media_type"], "image/png");
  EXPECT_EQ(p["media_name"], "cat.png");
  // Four Base64 characters without padding stand for three bytes; the size is that of the decoded
  // data.
  EXPECT_EQ(p["media_size"], 3);
  EXPECT_EQ(p["reply_to"], id);
  EXPECT_EQ(p["reply_author"], "Аня");
  EXPECT_EQ(p["reply_excerpt"], "привет");
  // A message that is no forward lacks the key entirely instead of holding a null or an empty
  // text.
  EXPECT_FALSE(p.contains("forwarded_from"));

  Reply edited = as(ann_token_, "PATCH", "/chats/" + bob_ + "/" + std::to_string(id), R"({"body":"пока"})");
  ASSERT_EQ(edited.status, 200) << edited.body;
  EXPECT_EQ(Json::parse(edited.body)["revision"], 2);
  EXPECT_EQ(Json::parse(edited.body)["edited"], true);

  Reply page = as(bob_token_, "GET", "/chats/" + ann_);
  ASSERT_EQ(page.status, 200) << page.body;
  Json pg = Json::parse(page.body);
  EXPECT_EQ(pg["messages"].size(), 2u);
  EXPECT_EQ(pg["more"], false);
  // The cursor's value is left open; only its type matters, because it is handed back unchanged in
  // the since request below.
  EXPECT_TRUE(pg["cursor"].is_number_integer());
  Reply older = as(bob_token_, "GET", "/chats/" + ann_ + "?before=" + std::to_string(id));
  // Nothing is older than the first message, and a page asked for with before gives no cursor to
  // poll from.
  EXPECT_EQ(Json::parse(older.body), Json::parse(R"({"messages":[],"more":false,"cursor":null})"));
  const std::string since = "/chats/" + ann_ + "?since=" + std::to_string(pg["cursor"].get<std::int64_t>());
  // The edit came before the page was read, so the page's cursor already covers it and the poll
  // finds nothing new.
  EXPECT_EQ(Json::parse(as(bob_token_, "GET", since).body)["messages"], Json::array());

  Reply recent = as(ann_token_, "GET", "/chats");
  ASSERT_EQ(recent.status, 200);
  // The photo has no text, so its file name is the preview. The edit of the older message came
  // after the photo but does not move that message to the top of the list.
  EXPECT_EQ(Json::parse(recent.body),
            Json::parse(R"([{"peer":")" + bob_ + R"(","preview":"cat.png","sent_at":)" +
                        std::to_string(p["sent_at"].get<std::int64_t>()) + "}]"));
}

TEST_F(ChatRoutesTest, RefusalsAreCodes) {
  const std::string carol = user("carol", "Кэрол");
  const std::string carol_token = auth_.issue_token(carol);
  // The row with the peer in capitals shows its point through the code: an empty body can be
  // called invalid only once the peer was recognised, otherwise the answer would be
  // chat_unavailable. Message 77 is a well-formed id that does not exist and gets
  // chat_unavailable, while "x" is no id at all and gets the router's not_found.
  const struct {
    const char* name;
    std::string token;
    std::string method;
    std::string path;
    std::string body;
    long status;
    std::string code;
  } cases[] = {
      {"no token", "", "GET", "/chats", "", 401, "unauthorized"},
      {"revoked token", "nope", "GET", "/chats/" + bob_, "", 401, "unauthorized"},
      {"not friends", carol_token, "POST", "/chats/" + ann_, draft("c", "hi"), 403, "chat_unavailable"},
      {"no such user", ann_token_, "GET", "/chats/" + carol + "x", "", 404, "chat_unavailable"},
      {"a peer in capitals is the same peer", ann_token_, "POST", "/chats/" + upper(bob_), draft("c", ""),
       400, "invalid_message"},
      {"a draft without client_id", ann_token_, "POST", "/chats/" + bob_, R"({"body":"hi"})", 400,
       "bad_request"},
      {"reply_to as text", ann_token_, "POST", "/chats/" + bob_,
       R"({"client_id":"c","body":"hi","reply_to":"1"})", 400, "bad_request"},
      {"media without data", ann_token_, "POST", "/chats/" + bob_,
       R"({"client_id":"c","body":"","media":{"name":"a","mime":"b"}})", 400, "bad_request"},
      {"an edit without body", ann_token_, "PATCH", "/chats/" + bob_ + "/1", R"({"text":"x"})", 400,
       "bad_request"},
      {"an edit of nothing", ann_token_, "PATCH", "/chats/" + bob_ + "/77", R"({"body":"x"})", 404,
       "chat_unavailable"},
      {"a cursor that is no number", ann_token_, "GET", "/chats/" + bob_ + "?since=1.5", "", 400,
       "bad_request"},
      {"both cursors", ann_token_, "GET", "/chats/" + bob_ + "?before=9&since=1", "", 400, "bad_request"},
      {"a path naming nothing", ann_token_, "PATCH", "/chats/" + bob_ + "/x", R"({"body":"x"})", 404,
       "not_found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A row without a token goes round as() and is sent with no token at all.
    Reply r = c.token.empty() ? client_.send(c.method, server_.base_url() + c.path, c.body)
                              : as(c.token, c.method, c.path, c.body);
    EXPECT_EQ(r.status, c.status) << r.body;
    EXPECT_EQ(r.body, R"({"error":")" + c.code + R"("})");
  }
}

// The cut comes after the handler: the message is stored although the sender never saw the answer, and
// the retry with the same client_id gets that message instead of a second one.
TEST_F(ChatRoutesTest, ASendWhoseAnswerIsCutIsStoredOnceAndTheRetryGetsIt) {
  // The control route matches the path as the server sees it, so /v1 is written out here although
  // as() adds it by itself.
  const std::string path = "/v1/chats/" + bob_;
  Reply armed = client_.send("POST", origin() + "/test/cut-next?method=POST&path=" + path);
  ASSERT_EQ(armed.status, 204);

  Reply cut = as(ann_token_, "POST", "/chats/" + bob_, draft("same", "однажды"));
  // The status says nothing when the transfer breaks off, so curl's own result code is checked.
  EXPECT_NE(cut.code, CURLE_OK) << "the answer arrived whole: " << cut.body;

  // Same client_id and same body as the cut send. Only one answer was to be cut, so this one
  // arrives whole.
  Reply retry = as(ann_token_, "POST", "/chats/" + bob_, draft("same", "однажды"));
  ASSERT_EQ(retry.status, 200) << retry.body;
  // Bob's page is the proof: one message, carrying the id that the retry was given. A second copy
  // would make the size 2.
  Json page = Json::parse(as(bob_token_, "GET", "/chats/" + ann_).body);
  ASSERT_EQ(page["messages"].size(), 1u);
  EXPECT_EQ(page["messages"][0]["id"], Json::parse(retry.body)["id"]);
}

}  // namespace
}  // namespace korvel::fake
