// Two accounts meeting through the commands and the stateful server: search, request, accept, presence,
// removal; and an issued invite registering a new account.

#include <gmock/gmock.h>

#include "account_fixture.hpp"
#include "core/json/parse.hpp"
#include "core/records/friends.hpp"
#include "core/session/identity.hpp"

namespace korvel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Plays out friendships and invites between several clients that share one stateful fake server.
// Each client acts through commands, and the helpers turn the JSON answers into rosters, relations
// and nicknames that can be compared. The steps within a test build on each other, so their order
// matters: a request must exist before it is accepted, and a friendship before it is removed. The
// media index is reached through the identity of the signed-in client.
class SocialFlowTest : public AccountTest {
 protected:
  // Without a client the fixture's own one is asked. On a bad answer the test is marked as failed
  // and an empty roster is returned, so later checks can still run.
  Friends roster(Client* client = nullptr) {
    Answer a = client ? command(*client, "get_friends") : command("get_friends");
    EXPECT_EQ(a.kind, Answer::Kind::json) << a.data;
    auto friends = parse_friends(a.data);
    EXPECT_TRUE(friends) << a.data;
    return friends ? *friends : Friends{};
  }
  // Returns either the relation's name or, when the answer is no search result, the raw error
  // code, so "none" and "not_found" can be checked alike.
  std::string relation_to(const std::string& nickname) {
    Answer a = command("search_friend", R"({"nickname":")" + nickname + R"("})");
    auto found = parse_search_result(a.data);
    if (!found) return a.data;
    return std::string(json::enum_name(found->relation));
  }
  static std::vector<std::string> nicknames(const std::vector<User>& users) {
    std::vector<std::string> out;
    for (const auto& u : users)
      out.push_back(u.nickname);
    return out;
  }
};

TEST_F(SocialFlowTest, TwoAccountsBecomeFriendsSeeEachOtherAndPart) {
  const std::string alice = sign_in_me("alice");
  auto bob_client = new_client();
  const std::string bob = sign_in(*bob_client, "bob_b");

  EXPECT_EQ(relation_to("bob_b"), "none");
  // The nickname goes out as given, and the server matches it exactly: the page is the one that lower-cases.
  EXPECT_EQ(relation_to("BOB_B"), "not_found");
  EXPECT_EQ(relation_to("alice"), "self");
  EXPECT_EQ(relation_to("nobody_here"), "not_found");

  ASSERT_EQ(command("friend_action", user_id_args("request", bob)).data, "null");
  EXPECT_EQ(relation_to("bob_b"), "outgoing");
  EXPECT_THAT(nicknames(roster().outgoing), ElementsAre("bob_b"));
  // The same pending request is seen from both ends: outgoing for alice, incoming for bob, and not
  // yet a friendship for either.
  Friends bobs = roster(bob_client.get());
  EXPECT_THAT(nicknames(bobs.incoming), ElementsAre("alice"));
  EXPECT_THAT(bobs.friends, IsEmpty());
  // A second request while one is pending is out of date.
  EXPECT_EQ(command(*bob_client, "friend_action", user_id_args("request", alice)).data, "conflict");

  ASSERT_EQ(command(*bob_client, "friend_action", user_id_args("accept", alice)).data, "null");
  EXPECT_EQ(relation_to("bob_b"), "friend");
  Friends alices = roster();
  EXPECT_THAT(nicknames(alices.friends), ElementsAre("bob_b"));
  EXPECT_THAT(alices.outgoing, IsEmpty());
  // The roster lists who is online by user id, not by nickname, hence the comparison with the id
  // from bob's sign-in.
  EXPECT_THAT(alices.online_ids, ElementsAre(bob));
  EXPECT_TRUE(alices.can_invite);
  EXPECT_THAT(nicknames(roster(bob_client.get()).friends), ElementsAre("alice"));

  // Signed out, a friend stays a friend but is no longer online.
  ASSERT_EQ(command(*bob_client, "logout").kind, Answer::Kind::json);
  // The roster is a snapshot, so it must be fetched again to see the effect of bob's logout.
  alices = roster();
  EXPECT_THAT(nicknames(alices.friends), ElementsAre("bob_b"));
  EXPECT_THAT(alices.online_ids, IsEmpty());

  const IdentityRef id = identity();
  ASSERT_TRUE(id);
  const Uuid bob_peer = *Uuid::parse(bob);
  // The entry is planted by hand so that there is something for the removal to forget.
  id->media_index.record({bob_peer, 11});
  ASSERT_EQ(command("friend_action", user_id_args("remove", bob)).data, "null");
  // This must come before the next roster call: reading a roster prunes the index as well and
  // would hide a removal that forgot nothing.
  EXPECT_FALSE(media_index_contains(*id, bob_peer, 11));
  EXPECT_THAT(roster().friends, IsEmpty());
  EXPECT_EQ(relation_to("bob_b"), "none");
  // With the friendship already gone, a repeated removal is refused as out of date instead of
  // quietly succeeding.
  EXPECT_EQ(command("friend_action", user_id_args("remove", bob)).data, "conflict");
}

TEST_F(SocialFlowTest, ARosterReadPrunesTheMediaOfThoseWhoAreNoLongerFriends) {
  const std::string me = sign_in_me("dipper");
  const std::string stays = add_user("stays_here");
  const std::string left = add_user("left_me");
  // The friendships are set up straight in the server's state, which skips the request and accept
  // steps.
  social.make_friends(me, stays);
  social.make_friends(me, left);
  const IdentityRef id = identity();
  ASSERT_TRUE(id);
  id->media_index.record({*Uuid::parse(stays), 1});
  id->media_index.record({*Uuid::parse(left), 2});

  // The other side ends the friendship; this client learns of it only from the roster.
  auto other = new_client();
  ASSERT_EQ(command(*other, "login", login_args("left_me", "password-left_me", false)).kind,
            Answer::Kind::json);
  ASSERT_EQ(command(*other, "friend_action", user_id_args("remove", me)).data, "null");
  // The entry is still there because nothing has told this client yet, so its later disappearance
  // can only be due to the roster read.
  EXPECT_TRUE(media_index_contains(*id, *Uuid::parse(left), 2));

  clock_offset_s += 1;  // the roster request starts after the sign-in's confirmation
  roster();
  // Comparing the whole snapshot also proves that the remaining friend's entry survived.
  EXPECT_EQ(id->media_index.snapshot(), (std::vector<MediaRef>{{*Uuid::parse(stays), 1}}));
}

TEST_F(SocialFlowTest, AnIssuedInviteRegistersOneNewAccount) {
  sign_in_me("host_user");
  Answer issued = command("issue_registration_invite");
  ASSERT_EQ(issued.kind, Answer::Kind::json) << issued.data;
  auto code = json::parse(issued.data);
  ASSERT_TRUE(code && code->is_string()) << issued.data;
  // The page strips the hyphens before registering.
  std::string digits = code->as_string();
  // Taking out the three hyphens leaves the 32 digits that go into the registration.
  std::erase(digits, '-');

  auto registration = [&](const std::string& nickname) {
    return R"({"remember":false,"input":{"invite":")" + digits + R"(","nickname":")" + nickname +
           R"(","display_name":"Гость","password":"guest-pass","avatar_id":2}})";
  };
  auto guest = new_client();
  EXPECT_EQ(command(*guest, "register", registration("guest_one")).kind, Answer::Kind::json);
  auto second = new_client();
  // The nickname is a new one, so the refusal is about the invite, which the first registration
  // used up.
  EXPECT_EQ(command(*second, "register", registration("guest_two")).data, "invalid_invite");

  // The right is withdrawn on the server during the session, and both the next roster and the next
  // attempt to issue an invite reflect it without a new sign-in.
  social.set_can_invite(auth.accounts()->find_by_nickname("host_user")->id, false);
  EXPECT_FALSE(roster().can_invite);
  EXPECT_EQ(command("issue_registration_invite").data, "forbidden");
}

}  // namespace
}  // namespace korvel::testing
