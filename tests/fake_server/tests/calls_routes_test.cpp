// The calls route as the host meets it on the wire: the answer shapes the page reads, the join's grant for
// the call's room, the codes with their statuses, and bodies of the wrong shape.

#include <gtest/gtest.h>
#include <sodium.h>

#include <nlohmann/json.hpp>

#include "fake_server/calls_state.hpp"
#include "two_friends_fixture.hpp"

namespace korvel::fake {
namespace {

using testing::Reply;
using Json = nlohmann::json;

// Drives the /calls route through signed-in HTTP requests, with each action sent as one JSON
// object naming the action, the device, the peer and the call id. The base fixture supplies the
// server, the accounts and the friendship of Ann and Bob; CallsRoutesTest adds the call state and
// its media grants and installs them on that server. A call has to go through start, accept and
// join in that order, and the tests carry the id from the start's answer into the later requests.
// Answers are compared with whole JSON values or exact text.
const std::string kAnnDevice = "67e55044-10b1-426f-9247-bb680e5fe0c8";
const std::string kBobDevice = "00112233-4455-6677-8899-aabbccddeeff";

// The claims part of a JWT, read with another library's base64url than the minter's.
Json token_claims(const std::string& token) {
  // The claims lie between the two dots: in "aaa.bbbb.cc" first is 3 and second is 8, so substr(4,
  // 4) gives "bbbb".
  const auto first = token.find('.');
  const auto second = token.find('.', first + 1);
  const std::string part = token.substr(first + 1, second - first - 1);
  // The decoded bytes are fewer than the Base64 characters, so a buffer of the encoded length is
  // large enough; it is cut to the real size after decoding.
  std::string out(part.size(), '\0');
  std::size_t size = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), part.data(), part.size(),
                        nullptr, &size, nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
    return Json();
  out.resize(size);
  // With exceptions off, a text that is no JSON gives a discarded value, and the caller's
  // comparison fails instead of the parse throwing.
  return Json::parse(out, nullptr, false);
}

class CallsRoutesTest : public TwoFriendsTest {
 protected:
  // The call state is installed in the constructor's body because calls_ and media_ are built only
  // after the base class.
  CallsRoutesTest() : TwoFriendsTest("calls") { calls_.install(server_); }

  // An empty peer or id becomes a JSON null without quotes, so the key is still present. The
  // values are pasted in unescaped and must not hold quotes or backslashes.
  static std::string body(const std::string& action, const std::string& device, const std::string& peer = "",
                          const std::string& id = "") {
    const auto uuid_or_null = [](const std::string& v) {
      return v.empty() ? std::string("null") : '"' + v + '"';
    };
    return R"({"action":")" + action + R"(","device":")" + device + R"(","peer":)" + uuid_or_null(peer) +
           R"(,"id":)" + uuid_or_null(id) + "}";
  }

  Reply call(const std::string& token, const std::string& json) { return as(token, "POST", "/calls", json); }

  // Must stay declared before calls_, whose initializer reads it: members are built in the order
  // of declaration.
  std::shared_ptr<const MediaGrants> media_ =
      std::make_shared<const MediaGrants>("wss://127.0.0.1:7881", "k");
  CallsState calls_{auth_.accounts(), social_.friendship_check(), {}, media_};
};

TEST_F(CallsRoutesTest, AnswersHaveTheShapesThePageReads) {
  Reply idle = call(ann_token_, body("state", kAnnDevice));
  ASSERT_EQ(idle.status, 200) << idle.body;
  // Parsed values are compared, so key order and spacing are free, but both keys have to be there
  // even when null.
  EXPECT_EQ(Json::parse(idle.body), Json::parse(R"({"call":null,"finished":null})"));

  Reply started = call(ann_token_, body("start", kAnnDevice, bob_));
  ASSERT_EQ(started.status, 200) << started.body;
  const std::string id = Json::parse(started.body)["call"]["id"];
  EXPECT_EQ(Json::parse(started.body),
            Json({{"call", {{"id", id}, {"phase", "ringing"}, {"incoming", false}, {"peer", bob_}}},
                  {"finished", nullptr}}));
  // A UUID in text is 32 hex digits and 4 hyphens.
  EXPECT_EQ(id.size(), 36u);

  Reply accepted = call(bob_token_, body("accept", kBobDevice, "", id));
  ASSERT_EQ(accepted.status, 200) << accepted.body;
  // The same call seen from the callee's side: incoming turns true and the peer is now Ann.
  EXPECT_EQ(Json::parse(accepted.body)["call"],
            Json({{"id", id}, {"phase", "active"}, {"incoming", true}, {"peer", ann_}}));

  Reply joined = call(bob_token_, body("join", kBobDevice, "", id));
  ASSERT_EQ(joined.status, 200) << joined.body;
  Json grant = Json::parse(joined.body);
  EXPECT_EQ(grant["url"], "wss://127.0.0.1:7881");
  EXPECT_FALSE(grant.contains("channel"));
  // sodium_init returns 1 when the library is already set up, so only a negative result is a
  // failure.
  ASSERT_GE(sodium_init(), 0);
  Json claims = token_claims(grant["token"]);
  // The room is the call's own id and the subject is the user who joined, so the grant is tied to
  // this call and to Bob.
  EXPECT_EQ(claims["video"]["room"], id);
  EXPECT_EQ(claims["sub"], bob_);
  EXPECT_EQ(claims["name"], "Боб");

  Reply ended = call(ann_token_, body("end", kAnnDevice, "", id));
  ASSERT_EQ(ended.status, 200) << ended.body;
  EXPECT_EQ(Json::parse(ended.body),
            Json({{"call", nullptr}, {"finished", {{"id", id}, {"reason", "ended"}}}}));
}

TEST_F(CallsRoutesTest, CodesComeWithTheirStatuses) {
  const std::string stranger = user("cat_calls", "Кот");
  const std::string stranger_token = auth_.issue_token(stranger);
  // Ann's call to Bob keeps ringing through the whole table; the busy and not-active rows depend
  // on it.
  const std::string id = Json::parse(call(ann_token_, body("start", kAnnDevice, bob_)).body)["call"]["id"];
  // Ann is already in a call when she tries the stranger, so that 403 also shows that friendship
  // is checked before busyness. The accept of no call uses a device's UUID as the id: well formed,
  // but naming no call.
  const struct {
    const char* name;
    std::string token;
    std::string body;
    long status;
    std::string code;
  } cases[] = {
      {"a stranger", ann_token_, body("start", kAnnDevice, stranger), 403, "chat_unavailable"},
      {"a stranger calls in", stranger_token, body("start", kBobDevice, ann_), 403, "chat_unavailable"},
      {"the callee calls back", bob_token_, body("start", kBobDevice, ann_), 409, "call_busy"},
      {"a join before the accept", ann_token_, body("join", kAnnDevice, "", id), 409, "call_not_active"},
      {"an accept of no call", bob_token_, body("accept", kBobDevice, "", kAnnDevice), 409, "call_finished"},
      {"no token", "", body("state", kAnnDevice), 401, "unauthorized"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = call(c.token, c.body);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(Json::parse(r.body, nullptr, false), Json({{"error", c.code}})) << r.body;
  }
}

TEST_F(CallsRoutesTest, BodiesOfTheWrongShapeAreBadRequests) {
  // The device in capitals has the same digits as kAnnDevice, so only the letter case makes it
  // wrong. The accept row does carry a peer, which does not stand in for the missing id.
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"not JSON", "{"},
      {"an array", R"(["state"])"},
      {"an unknown action", body("hold", kAnnDevice)},
      {"the action in another case", body("State", kAnnDevice)},
      {"a device in capitals", body("state", "67E55044-10B1-426F-9247-BB680E5FE0C8")},
      {"a device in 32 digits", body("state", "67e5504410b1426f9247bb680e5fe0c8")},
      {"no device", R"({"action":"state"})"},
      {"a start without its peer", body("start", kAnnDevice)},
      {"an accept without its id", body("accept", kAnnDevice, bob_)},
      {"an end without its id", body("end", kAnnDevice)},
      {"a peer that is a number", R"({"action":"start","device":")" + kAnnDevice + R"(","peer":7})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = call(ann_token_, c.body);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.body, R"({"error":"bad_request"})");
  }
  // None of the refused bodies, the starts included, may have left a call behind.
  EXPECT_EQ(Json::parse(call(ann_token_, body("state", kAnnDevice)).body)["call"], nullptr);
}

TEST_F(CallsRoutesTest, AJoinWithoutAMediaServerIsRefusedAfterTheCallsOwnChecks) {
  // This state gets no media grants and is installed over the fixture's one. The 503 below depends
  // on the later install answering the route, since the fixture's state would grant the join.
  CallsState without_media(auth_.accounts(), social_.friendship_check());
  without_media.install(server_);
  const std::string id = Json::parse(call(ann_token_, body("start", kAnnDevice, bob_)).body)["call"]["id"];
  // While the call still rings, the answer is about the call and not about the missing media
  // server; only after the accept does the media refusal show.
  EXPECT_EQ(call(ann_token_, body("join", kAnnDevice, "", id)).body, R"({"error":"call_not_active"})");
  ASSERT_EQ(call(bob_token_, body("accept", kBobDevice, "", id)).status, 200);
  Reply r = call(bob_token_, body("join", kBobDevice, "", id));
  EXPECT_EQ(r.status, 503);
  EXPECT_EQ(r.body, R"({"error":"media_unavailable"})");
}

}  // namespace
}  // namespace korvel::fake
