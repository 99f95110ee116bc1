// The chat exchanges and the signed-in identity: answers that outlive their sign-in, the media index they
// feed, and the purge of a chat that became unavailable.

#include <gmock/gmock.h>

#include "chat_fixture.hpp"
#include "core/session/identity.hpp"
#include "fake_server/message.hpp"

namespace korvel::testing {
namespace {

const std::string kClientId = "0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b";
// "QUJD": three bytes, enough for the server to take it as a photo.
const std::string kPhotoDraft = R"("input":{"client_id":")" + kClientId +
                                R"(","body":"","media":{"name":"a.png","mime":"image/png","data":"QUJD"}})";

std::string photo_message(std::int64_t id) {
  return R"({"id":)" + std::to_string(id) +
         R"(,"revision":1,"media_type":"image/png","media_name":"a.png","body":""})";
}

struct Exchange {
  const char* command;
  std::string method;
  std::string path_suffix;  // after /v1/chats/{peer}
  std::string args_rest;
};

const Exchange kExchanges[] = {
    {"chat_history", "GET", "", ""},
    {"chat_send", "POST", "", kPhotoDraft},
    {"chat_edit", "PATCH", "/5", R"("id":5,"text":"")"},
};

class ChatIdentityTest : public ChatTest {};

// An answer that was made for the old sign-in: passed on, it would show the old user's chat to the new one,
// and recorded, it would let the new sign-in serve the old one's photos from disk.
TEST_F(ChatIdentityTest, AHeldAnswerAfterTheIdentityChangedIsUnauthorizedAndRecordsNothing) {
  const std::string peer = signed_in_with_friend("swan", "teal");
  const std::string path = "/v1/chats/" + peer;
  enum class Change { sign_in_again, sign_out, keepalive_refusal };
  const struct {
    const char* name;
    Change change;
  } changes[] = {
      {"signed out and in again", Change::sign_in_again},
      {"signed out", Change::sign_out},
      {"the token refused by the keepalive", Change::keepalive_refusal},
  };
  for (const auto& change : changes) {
    for (const Exchange& x : kExchanges) {
      SCOPED_TRACE(std::string(change.name) + ", " + x.command);
      if (!state_copy()) sign_in_again("swan");
      const IdentityRef before = identity();
      ASSERT_TRUE(before);
      // A page with a photo, or the photo message itself: what an index would take in.
      const std::string body = x.method == "GET"
                                   ? R"({"messages":[)" + photo_message(5) + R"(],"more":false,"cursor":1})"
                                   : photo_message(5);
      answer(x.method, path + x.path_suffix, fake::Response::json(200, body));
      server.hold(x.method, path + x.path_suffix);
      auto pending = start_chat(x.command, peer_args(peer, x.args_rest));
      wait_until_held(x.method, path + x.path_suffix);
      switch (change.change) {
        case Change::sign_in_again:
          ASSERT_EQ(command("logout").kind, Answer::Kind::json);
          sign_in_again("swan");
          break;
        case Change::sign_out:
          ASSERT_EQ(command("logout").kind, Answer::Kind::json);
          break;
        case Change::keepalive_refusal:
          edit_state([](SessionState& s) {
            s.last_check.reset();
            s.identity.reset();
          });
          break;
      }
      server.release(x.method, path + x.path_suffix);
      Answer a = pending.get();
      EXPECT_EQ(a.kind, Answer::Kind::failure);
      EXPECT_EQ(a.data, "unauthorized");
      EXPECT_TRUE(before->media_index.snapshot().empty());
      if (const IdentityRef now = identity()) {
        EXPECT_TRUE(now->media_index.snapshot().empty());
      }
      if (change.change == Change::keepalive_refusal) {
        ASSERT_EQ(command("logout").kind, Answer::Kind::json);
      }
    }
  }
}

TEST_F(ChatIdentityTest, AnUnchangedIdentityRecordsThePhotosOfEachAnswer) {
  const std::string peer = signed_in_with_friend("ibis", "stork");
  const Uuid peer_id = uuid(peer);
  Answer mine = chat("chat_send", peer_args(peer, kPhotoDraft));
  ASSERT_EQ(mine.kind, Answer::Kind::json) << mine.data;
  ASSERT_EQ(
      chat("chat_send",
           peer_args(peer, R"("input":{"client_id":"1b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b","body":"text"})"))
          .kind,
      Answer::Kind::json);
  ASSERT_EQ(chat("chat_history", peer_args(peer)).kind, Answer::Kind::json);
  const std::vector<MediaRef> expected{{peer_id, 1}, {peer_id, 1}};  // from the send, then from the page
  EXPECT_EQ(identity()->media_index.snapshot(), expected);
  ASSERT_EQ(chat("chat_edit", peer_args(peer, R"("id":1,"text":"подпись")")).kind, Answer::Kind::json);
  EXPECT_EQ(identity()->media_index.snapshot().size(), 3u);
}

// Entries of the chat are gone before the page sees the code, those of other chats stay in their order.
TEST_F(ChatIdentityTest, ChatUnavailableEmptiesThePeersIndexEntries) {
  auto mate = new_client();
  const std::string me = sign_in_me("heron");
  const std::string peer = sign_in(*mate, "egret");
  const std::string other = add_user("grebe");
  social.make_friends(me, peer);
  social.make_friends(me, other);
  ASSERT_EQ(chat("chat_send", peer_args(peer, kPhotoDraft)).kind, Answer::Kind::json);
  // The other side ends the friendship; the chat becomes unavailable to both.
  ASSERT_EQ(command(*mate, "friend_action", user_id_args("remove", me)).kind, Answer::Kind::json);

  for (const Exchange& x : kExchanges) {
    SCOPED_TRACE(x.command);
    const IdentityRef id = identity();
    const Uuid p = uuid(peer), o = uuid(other);
    for (const MediaRef& r : std::initializer_list<MediaRef>{{p, 1}, {o, 2}, {p, 3}, {o, 4}})
      id->media_index.record(r);
    Answer a = chat(x.command, peer_args(peer, x.args_rest));
    EXPECT_EQ(a.data, "chat_unavailable");
    EXPECT_EQ(id->media_index.snapshot(), (std::vector<MediaRef>{{o, 2}, {o, 4}}));
    forget_peer_media(*id, o);
  }
}

TEST_F(ChatIdentityTest, OnlyChatUnavailableFromAConversationPurges) {
  sign_in_me("avocet");
  const std::string peer = "0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b";
  const struct {
    const char* name;
    const char* command;
    std::string method;
    std::string path;
    fake::Response response;
  } cases[] = {
      {"the recent list", "chat_recent", "GET", "/v1/chats", fake::Response::error(403, "chat_unavailable")},
      {"another code", "chat_history", "GET", "/v1/chats/" + peer,
       fake::Response::error(400, "invalid_message")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const IdentityRef id = identity();
    id->media_index.record({uuid(peer), 1});
    answer(c.method, c.path, c.response);
    Answer a = chat(c.command, c.command == std::string("chat_recent") ? "{}" : peer_args(peer));
    EXPECT_EQ(a.kind, Answer::Kind::failure);
    EXPECT_EQ(id->media_index.snapshot(), (std::vector<MediaRef>{{uuid(peer), 1}}));
    forget_peer_media(*id, uuid(peer));
  }
}

// A token the keepalive could not confirm (the identity withdrawn, the token kept) still lists the chats,
// while every exchange tied to an identity refuses before sending.
TEST_F(ChatIdentityTest, WithoutAConfirmedIdentityOnlyTheRecentListWorks) {
  const std::string peer = signed_in_with_friend("gannet", "shag");
  ASSERT_EQ(chat("chat_send", peer_args(peer, kPhotoDraft)).kind, Answer::Kind::json);
  edit_state([](SessionState& s) {
    s.last_check.reset();
    s.identity.reset();
  });
  server.clear_log();
  Answer recent = chat("chat_recent", "{}");
  EXPECT_EQ(recent.kind, Answer::Kind::json) << recent.data;
  EXPECT_THAT(recent.data, ::testing::HasSubstr(R"("peer":")" + peer + "\""));
  EXPECT_EQ(sent("GET", "/v1/chats"), 1u);

  for (const Exchange& x : kExchanges) {
    SCOPED_TRACE(x.command);
    Answer a = chat(x.command, peer_args(peer, x.args_rest));
    EXPECT_EQ(a.data, "unauthorized");
    EXPECT_EQ(sent(x.method, "/v1/chats/" + peer + x.path_suffix), 0u);
  }
  EXPECT_TRUE(state_copy()) << "a refusal before sending keeps the token";
}

// The recent list shows no photo: an answer shaped like a page of photos is not taken in.
TEST_F(ChatIdentityTest, TheRecentListRecordsNothing) {
  sign_in_me("dipper");
  answer("GET", "/v1/chats", fake::Response::json(200, R"({"messages":[)" + photo_message(3) + "]}"));
  ASSERT_EQ(chat("chat_recent", "{}").kind, Answer::Kind::json);
  EXPECT_TRUE(identity()->media_index.snapshot().empty());
}

}  // namespace
}  // namespace korvel::testing
