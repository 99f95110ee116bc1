// The rooms routes as the host meets them on the wire: the answer shapes, the codes, and bodies of the wrong
// shape, which change nothing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fake_server/rooms_state.hpp"
#include "two_friends_fixture.hpp"

namespace korvel::fake {
namespace {

using testing::Reply;
using Json = nlohmann::json;

class RoomsRoutesTest : public TwoFriendsTest {
 protected:
  // The base fixture is built first and rooms_ before this body runs, so the server, the accounts
  // and the rooms all exist when the routes are added.
  RoomsRoutesTest() : TwoFriendsTest("r") { rooms_.install(server_); }

  // Posts one action and returns the parsed answer. The status is checked with EXPECT, so a test
  // goes on after a mismatch; a body that is no JSON becomes a discarded value instead of an
  // exception.
  Json rooms(const std::string& token, const Json& input, long status = 200) {
    Reply r = as(token, "POST", "/rooms", input.dump());
    EXPECT_EQ(r.status, status) << input.dump() << " -> " << r.body;
    return Json::parse(r.body, nullptr, false);
  }

  // The same for the voice route, which has actions of its own under some of the same names, such
  // as "state".
  Json voice(const std::string& token, const Json& input, long status = 200) {
    Reply r = as(token, "POST", "/room-voice", input.dump());
    EXPECT_EQ(r.status, status) << input.dump() << " -> " << r.body;
    return Json::parse(r.body, nullptr, false);
  }

  // Shares the accounts and friendships of the base fixture, so its users and tokens are valid for
  // rooms too.
  RoomsState rooms_{auth_.accounts(), social_.friendship_check()};
};

TEST_F(RoomsRoutesTest, AnswersHaveTheShapesThePageReads) {
  Json state = rooms(ann_token_, {{"action", "create"}, {"name", "Башня"}});
  ASSERT_EQ(state["rooms"].size(), 1u);
  Json room = state["rooms"][0];
  const std::string id = room["id"];
  EXPECT_EQ(room["name"], "Башня");
  EXPECT_EQ(room["owner_id"], ann_);
  EXPECT_EQ(room["invited"], Json::array());
  ASSERT_EQ(room["members"].size(), 1u);
  EXPECT_EQ(room["members"][0]["id"], ann_);
  EXPECT_EQ(room["members"][0]["display_name"], "Аня");
  EXPECT_TRUE(room["members"][0].contains("avatar_id"));
  // A new room comes with two channels, text first and voice second; the indexes used in these
  // tests depend on that order.
  ASSERT_EQ(room["channels"].size(), 2u);
  EXPECT_EQ(room["channels"][1]["kind"], "voice");
  const std::string text = room["channels"][0]["id"];
  // The whole object is compared, with only the generated id filled in, so a missing, extra or
  // changed default fails.
  EXPECT_EQ(room["channels"][0],
            Json::parse(R"({"id":")" + text +
                        R"(","kind":"text","name":"общий","category":"","topic":"",)"
                        R"("user_limit":0,"bitrate":64,"slowmode":0,"read_only":false})"));
  EXPECT_EQ(state["invites"], Json::array());

  rooms(ann_token_, {{"action", "invite"}, {"room_id", id}, {"user_id", bob_}});
  Json invited = rooms(bob_token_, {{"action", "state"}});
  // Until Bob accepts, the room appears among his invites only and not among his rooms.
  EXPECT_EQ(invited["rooms"], Json::array());
  ASSERT_EQ(invited["invites"].size(), 1u);
  EXPECT_EQ(invited["invites"][0]["id"], id);
  EXPECT_EQ(invited["invites"][0]["name"], "Башня");
  EXPECT_EQ(invited["invites"][0]["owner"]["nickname"], "ann_r");
  rooms(bob_token_, {{"action", "accept"}, {"room_id", id}});

  Json page =
      rooms(bob_token_, {{"action", "send"}, {"channel_id", text}, {"text", "привет"}, {"nonce", "n-1"}});
  ASSERT_EQ(page["messages"].size(), 1u);
  Json message = page["messages"][0];
  EXPECT_EQ(message["text"], "привет");
  EXPECT_EQ(message["author"]["id"], bob_);
  EXPECT_TRUE(message["id"].is_number_integer());
  EXPECT_TRUE(message["created_at"].is_number_integer());
  EXPECT_EQ(page["more"], false);
  // Sending answers with the same page that history gives, so the two are compared whole, across
  // two users. A null "before" below must mean the same as none at all.
  EXPECT_EQ(rooms(ann_token_, {{"action", "history"}, {"channel_id", text}}), page);
  EXPECT_EQ(rooms(ann_token_, {{"action", "history"}, {"channel_id", text}, {"before", nullptr}}), page);
  // "before" leaves out the message it names: with the only message's id, nothing older is left.
  EXPECT_EQ(
      rooms(ann_token_, {{"action", "history"}, {"channel_id", text}, {"before", message["id"]}})["messages"],
      Json::array());
}

TEST_F(RoomsRoutesTest, CodesComeWithTheirStatuses) {
  const std::string id = rooms(ann_token_, {{"action", "create"}, {"name", "Башня"}})["rooms"][0]["id"];
  EXPECT_EQ(as("", "POST", "/rooms", R"({"action":"state"})").status, 401);
  // The room id here is made up, yet the answer is 401, so the token is checked before the room is
  // looked up.
  EXPECT_EQ(as("", "POST", "/room-voice", R"({"action":"state","room_id":"x"})").status, 401);
  const struct {
    const std::string* token;
    Json input;
    long status;
    const char* code;
  } cases[] = {
      {&bob_token_, {{"action", "rename"}, {"room_id", id}, {"name", "Моя"}}, 404, "room_unavailable"},
      {&ann_token_, {{"action", "create"}, {"name", ""}}, 400, "invalid_room"},
      {&ann_token_, {{"action", "leave"}, {"room_id", id}}, 403, "room_forbidden"},
      {&ann_token_, {{"action", "invite"}, {"room_id", id}, {"user_id", ann_}}, 400, "invalid_target"},
  };
  // Bob is not a member, so he is told the room is unavailable rather than forbidden, which does
  // not give away that it exists. Ann owns the room and gets 403 for trying to leave it, and 400
  // for inviting herself.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.dump());
    EXPECT_EQ(rooms(*c.token, c.input, c.status), (Json{{"error", c.code}}));
  }
}

// A key of the wrong shape is the request's fault, whatever the other keys say: nothing is done.
TEST_F(RoomsRoutesTest, BodiesOfTheWrongShapeChangeNothing) {
  Json state = rooms(ann_token_, {{"action", "create"}, {"name", "Башня"}});
  const std::string id = state["rooms"][0]["id"];
  const std::string channel = state["rooms"][0]["channels"][0]["id"];
  // A complete set of channel settings, so that a body built from it fails only for the one key
  // that was taken out or changed.
  const Json settings = {{"kind", "text"},  {"name", "новый"}, {"category", ""}, {"topic", ""},
                         {"user_limit", 0}, {"bitrate", 64},   {"slowmode", 0},  {"read_only", false}};
  // Works on a copy, so the cases do not affect each other. The action and room are added after
  // the erase and are always present.
  const auto without = [&](const char* key) {
    Json s = settings;
    s.erase(key);
    s["action"] = "create_channel";
    s["room_id"] = id;
    return s;
  };
  const std::string bodies[] = {
      "not json",
      "[]",
      R"({"name":"Башня"})",
      R"({"action":7})",
      R"({"action":"explode"})",
      R"({"action":"create","name":5})",
      R"({"action":"rename","room_id":")" + id + R"("})",
      without("read_only").dump(),
      without("slowmode").dump(),
      [&] {
        // Puts the key back with a fraction. 64 itself is a valid bitrate, so the refusal is for
        // not being a whole number.
        Json s = without("bitrate");
        s["bitrate"] = 64.5;
        return s.dump();
      }(),
      R"({"action":"send","channel_id":")" + channel + R"(","text":"без nonce"})",
      R"({"action":"history","channel_id":")" + channel + R"(","before":"7"})",
  };
  for (const auto& body : bodies) {
    SCOPED_TRACE(body);
    Reply r = as(ann_token_, "POST", "/rooms", body);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(Json::parse(r.body, nullptr, false), (Json{{"error", "bad_request"}}));
  }
  Json after = rooms(ann_token_, {{"action", "state"}});
  // The whole state is compared, so a room or channel made by a refused body would show. Messages
  // are not part of that state, so the history is read separately to prove that the send without a
  // nonce stored nothing.
  EXPECT_EQ(after, state);
  EXPECT_EQ(rooms(ann_token_, {{"action", "history"}, {"channel_id", channel}})["messages"], Json::array());
  // This ping lacks the device, which the voice route needs to tell one connection from another.
  EXPECT_EQ(voice(ann_token_, {{"action", "ping"}, {"channel_id", channel}}, 400),
            (Json{{"error", "bad_request"}}));
}

TEST_F(RoomsRoutesTest, VoiceJoinsPresenceAndTheJoinResult) {
  Json state = rooms(ann_token_, {{"action", "create"}, {"name", "Башня"}});
  const std::string id = state["rooms"][0]["id"];
  state = rooms(ann_token_, {{"action", "create_channel"},
                             {"room_id", id},
                             {"kind", "voice"},
                             {"name", "Голос"},
                             {"category", "Разговоры"},
                             {"topic", ""},
                             {"user_limit", 5},
                             {"bitrate", 32},
                             {"slowmode", 0},
                             {"read_only", false}});
  const std::string first_voice = state["rooms"][0]["channels"][1]["id"];
  // The new channel is added at the end, after the text and voice channels that the room came
  // with.
  const std::string channel = state["rooms"][0]["channels"][2]["id"];
  const Json join = {{"action", "join"}, {"channel_id", channel}, {"device", "d-1"}};
  // With no maker set yet, a join that is otherwise valid gets 503; the same body succeeds further
  // down.
  EXPECT_EQ(voice(ann_token_, join, 503), (Json{{"error", "media_unavailable"}}));

  std::string asked_room, asked_user;
  // The maker records what it was asked for. It holds references to locals of this test, which are
  // read only after the join has been answered.
  rooms_.set_join_result_maker([&](const std::string& media_room, const Account& user) {
    asked_room = media_room;
    asked_user = user.id;
    return Json{{"url", "wss://127.0.0.1:1"}, {"token", "t"}}.dump();
  });
  // The maker returns only url and token. The route adds the channel part itself, with the 32
  // given when the channel was created.
  EXPECT_EQ(voice(ann_token_, join),
            Json::parse(R"({"url":"wss://127.0.0.1:1","token":"t","channel":{"bitrate":32}})"));
  EXPECT_EQ(asked_room, "voice-" + channel);
  EXPECT_EQ(asked_user, ann_);
  // Every voice channel is listed, the unused one with an empty array, while the text channel is
  // absent. The join alone made Ann present; no ping was needed.
  EXPECT_EQ(voice(ann_token_, {{"action", "state"}, {"room_id", id}}),
            Json::parse(R"({"channels":{")" + first_voice + R"(":[],")" + channel + R"(":[")" + ann_ +
                        R"("]},"screens":{}})"));
  EXPECT_EQ(voice(ann_token_, {{"action", "ping"}, {"channel_id", channel}, {"device", "d-1"}}),
            (Json{{"ok", true}}));
  EXPECT_EQ(voice(ann_token_, {{"action", "leave"}, {"channel_id", channel}, {"device", "d-1"}}),
            (Json{{"ok", true}}));
  // The same ping that succeeded before the leave now finds no presence to renew: a ping keeps a
  // join alive but cannot replace one.
  EXPECT_EQ(voice(ann_token_, {{"action", "ping"}, {"channel_id", channel}, {"device", "d-1"}}, 404),
            (Json{{"error", "room_unavailable"}}));
}

}  // namespace
}  // namespace korvel::fake
