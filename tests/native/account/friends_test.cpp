// get_friends, search_friend, friend_action and issue_registration_invite against the fake chat server.

#include <gmock/gmock.h>

#include <boost/asio/detached.hpp>
#include <thread>

#include "account_fixture.hpp"
#include "core/session/identity.hpp"
#include "fake_server/message.hpp"

namespace korvel::testing {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

// A text that is no UUID fails the test but still yields a default value, so the caller can go on.
Uuid uuid_of(const std::string& text) {
  auto id = Uuid::parse(text);
  EXPECT_TRUE(id) << text;
  return id ? *id : Uuid{};
}

class FriendsTest : public AccountTest {
 protected:
  // Adds to the offset of the fixture's clock instead of sleeping. The steps add up over a test,
  // so each case must read its start time afresh.
  void advance_clock(std::chrono::seconds by) { clock_offset_s += by.count(); }
};

// The roster request counts as a confirmation as of when it left, never as of when its answer came.
TEST_F(FriendsTest, GetFriendsMovesAnOlderLastCheckToItsStartAndPrunesTheIndex) {
  const std::string me = sign_in_me("wren");
  const std::string mate = add_user("robin");
  const std::string stranger = add_user("crow");
  social.make_friends(me, mate);
  // The stranger is known to the server through an open request only, so its media must be pruned
  // like that of anyone who is not a friend.
  social.add_request(stranger, me);  // requests count for nothing in the pruning

  enum class Check { unset, older, equal, newer };
  // Moving the check and pruning are expected separately, because without an identity the check
  // still moves but there is no index to prune.
  const struct {
    const char* name;
    Check check;
    bool identity;
    std::optional<fake::Response> answer;  // none: the stateful roster
    bool moves;
    bool prunes;
  } cases[] = {
      {"older check, identity", Check::older, true, std::nullopt, true, true},
      {"older check, no identity", Check::older, false, std::nullopt, true, false},
      {"unset check (keepalive refusal)", Check::unset, true, std::nullopt, false, false},
      // A confirmation as of the very instant the request left: nothing newer to say, nothing to prune.
      {"check equal to the start", Check::equal, true, std::nullopt, false, false},
      {"check newer than the start", Check::newer, true, std::nullopt, false, false},
      {"failed answer", Check::older, true, fake::Response::error(503, "maintenance"), false, false},
      {"unreadable roster", Check::older, true, fake::Response::json(200, R"({"friends":[]})"), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.answer) {
      answer("GET", "/v1/friends", *c.answer);
    } else {
      // Puts the stateful route back over whatever fixed answer an earlier case left, so the order
      // of the cases does not matter.
      social.install(server);
    }
    // The exact comparisons below need a clock that stands still until advance_clock is called:
    // this reading must equal the one the command takes when it sends the request.
    const SteadyClock::time_point start = session->now();
    std::optional<SteadyClock::time_point> check;
    if (c.check == Check::older) check = start - 60s;
    if (c.check == Check::equal) check = start;
    // 50 seconds after the start is still before the answer, which comes at 100. Code that used
    // the arrival time would overwrite this check, and the case would catch it.
    if (c.check == Check::newer) check = start + 50s;  // set by a sign-in that ended after the start
    const IdentityRef id = c.identity ? make_identity(me) : nullptr;
    if (id) {
      // The mate has messages 1 and 3 and the stranger has message 2, so pruning by the roster
      // leaves two of the three entries.
      for (const auto& [peer, message] :
           std::initializer_list<std::pair<std::string, int>>{{mate, 1}, {stranger, 2}, {mate, 3}})
        id->media_index.record({uuid_of(peer), message});
    }
    edit_state([&](SessionState& s) {
      s.last_check = check;
      s.identity = id;
    });

    // The gate must be closed before the command starts. Waiting for the arrival then ensures that
    // the clock moves only after the request has left.
    server.hold("GET", "/v1/friends");
    auto pending = start_command("get_friends");
    wait_until_held("GET", "/v1/friends");
    advance_clock(100s);  // the answer arrives well after the request left
    server.release("GET", "/v1/friends");
    Answer a = pending.get();
    // The fixed answers in this table are an error and a roster without its required keys, so
    // having one means that the command fails.
    EXPECT_EQ(a.kind, c.answer ? Answer::Kind::failure : Answer::Kind::json) << a.data;

    auto state = state_copy();
    ASSERT_TRUE(state);
    if (c.moves) {
      EXPECT_EQ(state->last_check, start) << "the instant the request left, not when its answer came";
    } else {
      // Compares the optionals themselves, so an unset check must also remain unset.
      EXPECT_EQ(state->last_check, check);
    }
    if (id) {
      // Pruning drops the stranger's one entry: 3 becomes 2.
      const std::size_t expected = c.prunes ? 2 : 3;
      EXPECT_EQ(id->media_index.snapshot().size(), expected);
      EXPECT_EQ(media_index_contains(*id, uuid_of(stranger), 2), !c.prunes);
    }
  }
}

TEST_F(FriendsTest, GetFriendsWhileSignedOutMeanwhileChangesNothing) {
  sign_in_me("finch");
  // An answer made before the sign-out reached the server.
  answer("GET", "/v1/friends", fake::Response::json(200, R"({"friends":[],"incoming":[],"outgoing":[]})"));
  server.hold("GET", "/v1/friends");
  auto pending = start_command("get_friends");
  wait_until_held("GET", "/v1/friends");
  // The logout has to complete while the roster request still hangs, so the roster command must
  // not keep it waiting.
  ASSERT_EQ(command("logout").kind, Answer::Kind::json);
  server.release("GET", "/v1/friends");
  // The late roster is still passed to the caller, but it must not bring back the state that the
  // logout removed.
  EXPECT_EQ(pending.get().kind, Answer::Kind::json);
  EXPECT_FALSE(state_copy());
}

TEST_F(FriendsTest, TheRosterReachesThePageWithItsFiveKeysOnly) {
  sign_in_me("lark");
  const std::string user = R"({"id":"u1","nickname":"n1","display_name":"d1","avatar_id":2,"status":"away"})";
  // Results are compared as text, so the order of the keys counts as well: friends, incoming,
  // outgoing, can_invite, online_ids, whatever order the server used. Undeclared keys such as
  // count are dropped, and the two optional keys get their defaults. The rows that expect
  // "internal" are rosters refused as a whole, even when a single user is at fault.
  const struct {
    const char* name;
    std::string body;
    std::string result;
  } cases[] = {
      {"defaults and an undeclared key",
       R"({"count":1,"outgoing":[],"incoming":[],"friends":[)" + user + "]}",
       R"({"friends":[)" + user + R"(],"incoming":[],"outgoing":[],"can_invite":false,"online_ids":[]})"},
      {"all five",
       R"({"friends":[],"incoming":[],"outgoing":[)" + user + R"(],"can_invite":true,)" +
           R"("online_ids":["x","u1"]})",
       R"({"friends":[],"incoming":[],"outgoing":[)" + user +
           R"(],"can_invite":true,"online_ids":["x","u1"]})"},
      {"array form with three elements", "[[],[],[]]",
       R"({"friends":[],"incoming":[],"outgoing":[],"can_invite":false,"online_ids":[]})"},
      {"a user without status is online",
       R"({"friends":[{"id":"u","nickname":"n","display_name":"d","avatar_id":1}],"incoming":[],"outgoing":[]})",
       R"({"friends":[{"id":"u","nickname":"n","display_name":"d","avatar_id":1,"status":"online"}],)"
       R"("incoming":[],"outgoing":[],"can_invite":false,"online_ids":[]})"},
      {"one incoming user with avatar 0",
       R"({"friends":[],"incoming":[{"id":"u","nickname":"n","display_name":"d","avatar_id":0}],"outgoing":[]})",
       "internal"},
      {"text after the roster", R"({"friends":[],"incoming":[],"outgoing":[]} [])", "internal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer("GET", "/v1/friends", fake::Response::json(200, c.body));
    EXPECT_EQ(command("get_friends").data, c.result);
  }
}

TEST_F(FriendsTest, TheRosterIsReadUpToTwoMebibytes) {
  sign_in_me("dove");
  const std::string roster = R"({"friends":[],"incoming":[],"outgoing":[]})";
  // 2 x 1024 x 1024 bytes.
  constexpr std::size_t kCap = 2'097'152;
  const struct {
    const char* name;
    std::size_t size;
    std::string result;
  } cases[] = {
      {"exactly the cap", kCap,
       R"({"friends":[],"incoming":[],"outgoing":[],"can_invite":false,"online_ids":[]})"},
      {"one byte more", kCap + 1, "internal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Trailing spaces are legal in JSON, so they change the size and nothing else. The roster is
    // 42 bytes long and gets 2097110 spaces to reach the cap exactly; the second case is refused
    // for one space more.
    answer("GET", "/v1/friends",
           fake::Response::json(200, roster + std::string(c.size - roster.size(), ' ')));
    EXPECT_EQ(command("get_friends").data, c.result);
  }
}

TEST_F(FriendsTest, SearchSendsTheNicknameFormEncodedAndAsGiven) {
  sign_in_me("swift");
  answer("GET", "/v1/friends/search",
         fake::Response::json(200, R"({"relation":"none","user":{"id":"u","nickname":"n","display_name":"d",)"
                                   R"("avatar_id":1,"status":"busy"},"rank":3})"));
  // The nickname is neither trimmed nor changed in case. In the last row the outer spaces become
  // plus signs, and each Cyrillic letter becomes two escaped bytes: Ё is %D0%81 and ж is %D0%B6.
  const struct {
    const char* nickname;
    const char* target;
  } cases[] = {
      {"a b&c", "/v1/friends/search?nickname=a+b%26c"},
      {"@Owl", "/v1/friends/search?nickname=%40Owl"},
      {" Ёж=1 ", "/v1/friends/search?nickname=+%D0%81%D0%B6%3D1+"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nickname);
    // The log would otherwise also hold the earlier cases' searches, and the count of one below
    // would fail from the second case on.
    server.clear_log();
    // The nickname is pasted into the JSON unescaped, so a case must not contain quotes or
    // backslashes.
    Answer a = command("search_friend", std::string(R"({"nickname":")") + c.nickname + R"("})");
    // The answer is written anew rather than passed on: the user comes before the relation
    // although the server sent them the other way round, and rank is gone.
    EXPECT_EQ(a.data, R"({"user":{"id":"u","nickname":"n","display_name":"d","avatar_id":1,"status":"busy"},)"
                      R"("relation":"none"})");
    auto sent = requests_to("/v1/friends/search");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, c.target);
  }
}

TEST_F(FriendsTest, SearchAnswers) {
  sign_in_me("heron");
  const std::string user = R"({"id":"u","nickname":"n","display_name":"d","avatar_id":1,"status":"online"})";
  // A relation may come as a plain string or as an object with the relation as its only key and
  // null as its value; the page gets the string in both forms. A relation or avatar outside the
  // accepted values makes the whole answer "internal", while the server's own error code passes
  // through.
  const struct {
    const char* name;
    fake::Response response;
    std::string result;
  } cases[] = {
      {"relation as an object",
       fake::Response::json(200, R"({"user":)" + user + R"(,"relation":{"friend":null}})"),
       R"({"user":)" + user + R"(,"relation":"friend"})"},
      {"relation outside the five",
       fake::Response::json(200, R"({"user":)" + user + R"(,"relation":"enemy"})"), "internal"},
      {"user with avatar 9",
       fake::Response::json(
           200, R"({"user":{"id":"u","nickname":"n","display_name":"d","avatar_id":9},"relation":"none"})"),
       "internal"},
      {"no such player", fake::Response::error(404, "not_found"), "not_found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer("GET", "/v1/friends/search", c.response);
    EXPECT_EQ(command("search_friend", R"({"nickname":"n"})").data, c.result);
  }
}

TEST_F(FriendsTest, AFriendActionPostsTheUserIdToItsPath) {
  sign_in_me("egret");
  // Each action has a path of its own, so the count of one request below holds without clearing
  // the log between rounds.
  for (const char* action : {"request", "accept", "decline", "cancel", "remove"}) {
    SCOPED_TRACE(action);
    const std::string path = std::string("/v1/friends/") + action;
    answer("POST", path, fake::Response::empty(204));
    // The id goes on as the page gave it, even when it is no UUID.
    Answer a = command("friend_action", user_id_args(action, "Some \"Id\""));
    EXPECT_EQ(a.kind, Answer::Kind::json);
    // An answer without content reaches the page as JSON null, not as an empty text.
    EXPECT_EQ(a.data, "null");
    auto sent = requests_to(path);
    ASSERT_EQ(sent.size(), 1u);
    // The argument key userId becomes user_id on the wire, and the quotes in the id are escaped
    // again.
    EXPECT_EQ(sent[0].body, R"({"user_id":"Some \"Id\""})");
    EXPECT_EQ(sent[0].header("content-type"), "application/json");
  }
}

TEST_F(FriendsTest, AFriendActionSucceedsOnlyWithNoContent) {
  sign_in_me("ibis");
  // A 200 is a failure even though HTTP calls it a success; its error code is used if it has one,
  // and "internal" otherwise. In the last row the body is 20 + 16384 = 16404 bytes, too long to be
  // read for its code, so the valid "conflict" in it is not reported.
  const struct {
    const char* name;
    fake::Response response;
    const char* code;
  } cases[] = {
      {"200 with a code", fake::Response::error(200, "conflict"), "conflict"},
      {"200 without one", fake::Response::json(200, "{}"), "internal"},
      {"conflict", fake::Response::error(409, "conflict"), "conflict"},
      {"invalid target", fake::Response::error(400, "invalid_target"), "invalid_target"},
      {"an error body over the cap",
       fake::Response::json(409, R"({"error":"conflict"})" + std::string(16384, ' ')), "internal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer("POST", "/v1/friends/accept", c.response);
    Answer a = command("friend_action", user_id_args("accept", "x"));
    EXPECT_EQ(a.kind, Answer::Kind::failure);
    EXPECT_EQ(a.data, c.code);
  }
}

TEST_F(FriendsTest, AFriendActionThatCannotBeReadSendsNothing) {
  sign_in_me("kite");
  // Action names are matched with case, so "Accept" is refused. Only a part of each message is
  // compared, which leaves its remaining wording free.
  const struct {
    const char* args;
    const char* text;
  } cases[] = {
      {R"({"action":"Accept","userId":"x"})",
       "unknown variant `Accept`, expected one of `request`, `accept`, `decline`, `cancel`, `remove`"},
      {R"({"action":"block","userId":"x"})", "unknown variant `block`"},
      {R"({"action":"accept"})", "missing required key userId"},
      {R"({"action":"accept","userId":7})", "invalid args `userId`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    Answer a = command("friend_action", c.args);
    EXPECT_EQ(a.kind, Answer::Kind::failure);
    EXPECT_THAT(a.data, HasSubstr(c.text));
  }
  // The sign-in has left its own requests in the log, so the log cannot be expected to be empty.
  // With a start of 0, rfind only matches at the beginning, and a result of 0 would mean a friends
  // path.
  for (const auto& r : server.log())
    EXPECT_NE(r.path.rfind("/v1/friends", 0), 0u) << r.target;
}

// The identity is read when the action starts; a new sign-in before it is sent stops it.
TEST_F(FriendsTest, AFriendActionIsSentOnlyForTheSignInItStartedUnder) {
  const std::string me = sign_in_me("plover");
  const std::string mate = add_user("dunlin");
  social.make_friends(me, mate);
  // This reference keeps the old identity alive after it has been replaced, so its index can still
  // be inspected at the end.
  const IdentityRef before = identity();
  before->media_index.record({uuid_of(mate), 1});

  // Queue the action, then a new sign-in of the same user behind it, while the lock is held.
  Session::Locked held = hold_state_lock();
  auto action = start_command("friend_action", user_id_args("remove", mate));
  // Gives the action time to queue for the lock first. The scenario rests on this order: if the
  // new sign-in got the lock earlier, the action would start under the new identity and be sent.
  std::this_thread::sleep_for(300ms);
  auto sign_in_again = [](Session* s, std::string id) -> boost::asio::awaitable<void> {
    auto state = co_await s->lock_state();
    (*state)->identity = make_identity(id);
  };
  boost::asio::co_spawn(runtime.commands(), sign_in_again(session.get(), me), boost::asio::detached);
  std::this_thread::sleep_for(300ms);
  // From here the action gets the lock and reads the old identity, then the queued sign-in
  // replaces it, and the action finds the difference before it sends.
  held.release();

  Answer a = action.get();
  // The same code as for a refused token, but here the signed-in state must survive, as the next
  // checks show.
  EXPECT_EQ(a.data, "unauthorized");
  EXPECT_TRUE(requests_to("/v1/friends/remove").empty());
  auto state = state_copy();
  ASSERT_TRUE(state) << "a changed identity is no expired token";
  EXPECT_NE(state->identity, before);
  // Nothing was removed on the server, so the old index must still list the friend's media.
  EXPECT_TRUE(media_index_contains(*before, uuid_of(mate), 1));
}

TEST_F(FriendsTest, AFriendActionWithoutAnIdentityReliesOnTheToken) {
  const std::string me = sign_in_me("rail");
  const std::string other = add_user("coot");
  // Leaves the user signed in with a token but without an identity. There is nothing to compare
  // then, so the action is sent and the server decides.
  edit_state([](SessionState& s) {
    s.identity = nullptr;
    s.last_check.reset();
  });
  Answer a = command("friend_action", user_id_args("request", other));
  EXPECT_EQ(a.data, "null");
  EXPECT_EQ(requests_to("/v1/friends/request").size(), 1u);
}

// What other features keep of the friend goes through the account state's hook, once the index is clear.
TEST_F(FriendsTest, OnlyASuccessfulRemovalOfAUuidForgetsThatFriendsMedia) {
  sign_in_me("gull");
  const Uuid gone = uuid_of("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
  const Uuid stays = uuid_of("bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb");
  struct Forgotten {
    Uuid peer;
    // Kept only to compare addresses with the identity that was current when the action started;
    // it is not read through.
    const Identity* identity;
    bool index_still_lists_the_peer;
  };
  std::vector<Forgotten> forgotten;  // written on the command pool, read once the command has answered
  account.peer_forgotten = [&forgotten](Session&, Identity& identity, const Uuid& peer) {
    // The entry is noted when the hook is called, before the returned coroutine runs. Message 1
    // was recorded for the removed peer, so finding it here would mean that the hook ran before
    // the index was cleared.
    forgotten.push_back({peer, &identity, media_index_contains(identity, peer, 1)});
    return []() -> boost::asio::awaitable<void> { co_return; }();
  };
  // The id in capitals is the same UUID and must clear the same entries. The id "gone" is removed
  // with success on the server, yet it names no peer that the index could hold, so nothing is
  // forgotten.
  const struct {
    const char* name;
    const char* action;
    std::string user_id;
    fake::Response response;
    bool forgets;
  } cases[] = {
      {"removed", "remove", gone.hyphenated(), fake::Response::empty(204), true},
      {"removed, id in capitals", "remove", "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA",
       fake::Response::empty(204), true},
      {"removal refused", "remove", gone.hyphenated(), fake::Response::error(409, "conflict"), false},
      {"removal answered 200", "remove", gone.hyphenated(), fake::Response::json(200, "{}"), false},
      {"id that is no UUID", "remove", "gone", fake::Response::empty(204), false},
      {"another action", "decline", gone.hyphenated(), fake::Response::empty(204), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const IdentityRef id = identity();
    ASSERT_TRUE(id);
    // The friend's two entries surround the other peer's one, so a removal that stopped at the
    // first match would leave message 3 behind.
    for (const auto& ref : std::initializer_list<MediaRef>{{gone, 1}, {stays, 2}, {gone, 3}})
      id->media_index.record(ref);
    answer("POST", std::string("/v1/friends/") + c.action, c.response);
    // The answer is not checked because several cases are meant to fail; what counts here is the
    // index and the hook.
    command("friend_action", user_id_args(c.action, c.user_id));
    const std::vector<MediaRef> expected = c.forgets
                                               ? std::vector<MediaRef>{{stays, 2}}
                                               : std::vector<MediaRef>{{gone, 1}, {stays, 2}, {gone, 3}};
    EXPECT_EQ(id->media_index.snapshot(), expected);
    if (c.forgets) {
      ASSERT_EQ(forgotten.size(), 1u);
      EXPECT_EQ(forgotten[0].peer, gone);
      EXPECT_EQ(forgotten[0].identity, id.get());
      EXPECT_FALSE(forgotten[0].index_still_lists_the_peer);
    } else {
      EXPECT_TRUE(forgotten.empty());
    }
    // Both records start empty in each case. Pruning with no peers to keep empties the index;
    // without it the entry that stays would be carried into the next case's expected list.
    forgotten.clear();
    id->media_index.prune({});
  }
}

TEST_F(FriendsTest, AnInviteIsTheCodeAloneAndOnlyFromACreatedAnswer) {
  sign_in_me("tern");
  // The accepted form is four groups of eight lowercase hex digits, 35 characters with the
  // hyphens. The "other groups" row has the same length but splits its digits 7, 9, 8, 8, so a
  // check of length and characters alone would let it through.
  const std::string code = "0123abcd-4567ef01-89abcdef-00000000";
  const struct {
    const char* name;
    fake::Response response;
    Answer::Kind kind;
    std::string data;
  } cases[] = {
      {"created", fake::Response::json(201, R"({"code":")" + code + R"(","expires":"soon"})"),
       Answer::Kind::json, "\"" + code + "\""},
      {"upper case", fake::Response::json(201, R"({"code":"0123ABCD-4567EF01-89ABCDEF-00000000"})"),
       Answer::Kind::failure, "internal"},
      {"no hyphens", fake::Response::json(201, R"({"code":"0123abcd4567ef0189abcdef00000000"})"),
       Answer::Kind::failure, "internal"},
      {"other groups", fake::Response::json(201, R"({"code":"0123abc-d4567ef01-89abcdef-00000000"})"),
       Answer::Kind::failure, "internal"},
      {"no invite record", fake::Response::json(201, R"({"invite":"x"})"), Answer::Kind::failure, "internal"},
      {"200 with a good code", fake::Response::json(200, R"({"code":")" + code + R"("})"),
       Answer::Kind::failure, "internal"},
      {"not allowed", fake::Response::error(403, "forbidden"), Answer::Kind::failure, "forbidden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The sign-in and the earlier cases are in the log; clearing it makes the count below apply to
    // this case alone.
    server.clear_log();
    answer("POST", "/v1/friends/invite", c.response);
    Answer a = command("issue_registration_invite");
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.data, c.data);
    auto sent = requests_to("/v1/friends/invite");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body, "");
  }
}

TEST_F(FriendsTest, SignedOutEveryCommandIsUnauthorizedAndSendsNothing) {
  // The arguments are complete and well formed, so the refusal can only come from the missing
  // sign-in and not from reading them.
  const struct {
    const char* name;
    const char* args;
  } cases[] = {
      {"get_profile", "{}"},
      {"update_profile", R"({"input":{"display_name":"d","nickname":"n","avatar_id":1,"status":"online"}})"},
      {"change_password", R"({"input":{"current_password":"a","new_password":"b"}})"},
      {"get_friends", "{}"},
      {"search_friend", R"({"nickname":"n"})"},
      {"friend_action", R"({"action":"request","userId":"u"})"},
      {"issue_registration_invite", "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer a = command(c.name, c.args);
    EXPECT_EQ(a.kind, Answer::Kind::failure);
    EXPECT_EQ(a.data, "unauthorized");
  }
  // No sign-in was made in this test, so unlike in the others the log must be entirely empty after
  // the whole loop.
  EXPECT_TRUE(server.log().empty());
}

}  // namespace
}  // namespace korvel::testing
