// The fake server's rooms: who may do what, the channels' rules, the channel chats and the voice places.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fake_server/rooms_store.hpp"

namespace korvel::fake {
namespace {

const std::string kAnn = "ann";  // owns the rooms below
const std::string kBob = "bob";  // Ann's friend and member
const std::string kCid = "cid";  // Ann's friend, invited nowhere
const std::string kDan = "dan";  // nobody's friend

// The values fill ChannelSettings by position, so a change in that struct's field order would
// silently shift them. Here the user limit is 0, the bit rate 64, slow mode 0 and read-only false.
ChannelSettings text_channel(std::string name) {
  return ChannelSettings{"text", std::move(name), "", "", 0, 64, 0, false};
}

// The bit rate of 48 differs from the 64 of text_channel(), which lets the voice test tell that a
// join reports the channel's own rate. With the default user_limit of 0 a channel still takes a
// join, as "Тихая" does there.
ChannelSettings voice_channel(std::string name, std::int64_t user_limit = 0) {
  return ChannelSettings{"voice", std::move(name), "", "", user_limit, 48, 0, false};
}

// Keeps the page's order, so a comparison with this list checks the order of the messages as well
// as their texts.
std::vector<std::string> texts(const ChannelHistory& page) {
  std::vector<std::string> out;
  for (const auto& m : page.messages)
    out.push_back(m.text);
  return out;
}

class RoomsStoreTest : public ::testing::Test {
 protected:
  // A subclass can pass a small page size to reach a second page with few messages. The 25 seconds
  // are how long a voice place lasts without a ping. The clock lambda reads the fixture's `now`
  // through `this`, so adding to `now` moves the store's time without any waiting.
  explicit RoomsStoreTest(std::size_t page_size = RoomsStore::kPageSize)
      : store(
            [](const std::string& a, const std::string& b) {
              // Comparing sets makes friendship symmetric: (ann, bob) and (bob, ann) give the same
              // set. An id paired with itself gives a set of one, which equals neither pair, so
              // nobody is their own friend.
              return std::set<std::string>{a, b} == std::set{kAnn, kBob} ||
                     std::set<std::string>{a, b} == std::set{kAnn, kCid};
            },
            page_size, std::chrono::seconds(25), [this] { return now; }) {}

  // Ann's room with Bob in it; its id.
  std::string room_with_bob(const std::string& name = "Башня") {
    // The checks here are EXPECT and not ASSERT because a fatal GoogleTest assertion returns
    // without a value, which a function returning a string cannot do. The id is taken from the
    // back of Ann's list, so this relies on a new room being listed last.
    EXPECT_TRUE(store.create(kAnn, name));
    const std::string id = store.state(kAnn).rooms.back().id;
    EXPECT_TRUE(store.invite(kAnn, id, kBob));
    EXPECT_TRUE(store.accept(kBob, id));
    return id;
  }

  // The result refers into `snapshot`, which the next call replaces. Copy what must outlive that
  // call, and do not call room() or channel_named() while looping over a room's channels.
  const Room& room(const std::string& who, const std::string& id) {
    snapshot = store.state(who);
    for (const Room& r : snapshot.rooms) {
      if (r.id == id) return r;
    }
    ADD_FAILURE() << who << " is not in " << id;
    // Static, so that the reference stays valid after the return and a failed lookup lets the test
    // go on with an empty room.
    static const Room none;
    return none;
  }

  // Matches by name alone and returns the first hit in the room's order. Where a text and a voice
  // channel share a name, the one listed earlier wins. The id is returned by value, so it survives
  // later snapshots.
  std::string channel_named(const std::string& room_id, const std::string& name) {
    for (const Channel& c : room(kAnn, room_id).channels) {
      if (c.settings.name == name) return c.id;
    }
    ADD_FAILURE() << "no channel " << name;
    return {};
  }

  // Read from the real clock once and then still until a test adds to it. It is declared before
  // `store` because members are built in declaration order, and the store is handed a clock that
  // reads it.
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
  RoomsStore store;
  RoomsSnapshot snapshot;
};

TEST_F(RoomsStoreTest, ARoomFromCreationToDeletion) {
  ASSERT_TRUE(store.create(kAnn, "  Башня  "));
  // A copy, so `created` goes on showing the room as it was at creation while the calls below
  // change the stored one.
  const Room created = store.state(kAnn).rooms.at(0);
  EXPECT_EQ(created.name, "Башня");
  EXPECT_EQ(created.owner_id, kAnn);
  EXPECT_EQ(created.members, std::vector<std::string>{kAnn});
  ASSERT_EQ(created.channels.size(), 2u);
  EXPECT_EQ(created.channels[0].settings.kind, "text");
  EXPECT_EQ(created.channels[1].settings.kind, "voice");

  // An open invitation shows on both sides, under Bob's invites and in the room's `invited` list,
  // but the room joins Bob's rooms when he accepts and not before.
  ASSERT_TRUE(store.invite(kAnn, created.id, kBob));
  EXPECT_EQ(store.state(kBob).invites.at(0).id, created.id);
  EXPECT_TRUE(store.state(kBob).rooms.empty());
  EXPECT_EQ(room(kAnn, created.id).invited, std::vector<std::string>{kBob});
  ASSERT_TRUE(store.accept(kBob, created.id));
  EXPECT_TRUE(store.state(kBob).invites.empty());
  EXPECT_EQ(room(kBob, created.id).members, (std::vector<std::string>{kAnn, kBob}));
  // Accepting uses the invitation up, so a second accept finds none and gets room_unavailable,
  // even though Bob is a member by now.
  EXPECT_EQ(store.accept(kBob, created.id).error().code, room_code::room_unavailable) << "accepted twice";

  // A kick covers two cases: it puts out a member, and further down it withdraws an invitation not
  // yet answered. Neither bars Bob from being invited again, and the same holds after he declines.
  ASSERT_TRUE(store.kick(kAnn, created.id, kBob));
  EXPECT_TRUE(store.state(kBob).rooms.empty());
  ASSERT_TRUE(store.invite(kAnn, created.id, kBob));
  ASSERT_TRUE(store.kick(kAnn, created.id, kBob)) << "an invitation is revoked by a kick";
  EXPECT_TRUE(store.state(kBob).invites.empty());
  ASSERT_TRUE(store.invite(kAnn, created.id, kBob));
  ASSERT_TRUE(store.decline(kBob, created.id));
  EXPECT_TRUE(room(kAnn, created.id).invited.empty());

  ASSERT_TRUE(store.remove(kAnn, created.id));
  EXPECT_TRUE(store.state(kAnn).rooms.empty());
}

TEST_F(RoomsStoreTest, WhoMayDoWhat) {
  const std::string id = room_with_bob();
  const std::string first = room(kAnn, id).channels.at(0).id;
  // The calls run while the table is being filled, from top to bottom, and the loop below just
  // reads their results. Each case therefore acts on the same room, and a call that wrongly
  // succeeded could change the outcome of those after it. The codes follow who asks: a member
  // without the right gets room_forbidden, while an outsider gets room_unavailable, the same
  // answer as for a room that does not exist.
  const struct {
    const char* name;
    RoomResult<void> result;
    const char* code;
  } cases[] = {
      {"a member renames", store.rename(kBob, id, "Моя"), room_code::room_forbidden},
      {"a member invites", store.invite(kBob, id, kCid), room_code::room_forbidden},
      {"a member kicks", store.kick(kBob, id, kAnn), room_code::room_forbidden},
      {"a member makes a channel", store.create_channel(kBob, id, text_channel("мой")),
       room_code::room_forbidden},
      {"a member edits a channel", store.edit_channel(kBob, first, text_channel("мой")),
       room_code::room_forbidden},
      {"a member deletes a channel", store.delete_channel(kBob, first), room_code::room_forbidden},
      {"a member deletes the room", store.remove(kBob, id), room_code::room_forbidden},
      {"the owner leaves", store.leave(kAnn, id), room_code::room_forbidden},
      {"an outsider renames", store.rename(kCid, id, "Чужая"), room_code::room_unavailable},
      {"an outsider leaves", store.leave(kCid, id), room_code::room_unavailable},
      {"an outsider accepts", store.accept(kCid, id), room_code::room_unavailable},
      {"no such room", store.rename(kAnn, "room-404", "Нет"), room_code::room_unavailable},
      {"a stranger is invited", store.invite(kAnn, id, kDan), room_code::invalid_target},
      {"the owner invites herself", store.invite(kAnn, id, kAnn), room_code::invalid_target},
      {"a member is invited", store.invite(kAnn, id, kBob), room_code::conflict},
      {"the owner kicks herself", store.kick(kAnn, id, kAnn), room_code::invalid_target},
      {"an outsider is kicked", store.kick(kAnn, id, kCid), room_code::invalid_target},
      {"a name of blanks", store.rename(kAnn, id, "   "), room_code::invalid_room},
      {"a name of 65", store.create(kAnn, std::string(65, 'x')), room_code::invalid_room},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.result);
    EXPECT_EQ(c.result.error().code, c.code);
  }
  // The refused calls must also leave no trace: the name is still the one given at creation, and
  // there are still the two channels a new room comes with.
  EXPECT_EQ(room(kAnn, id).name, "Башня");
  EXPECT_EQ(room(kAnn, id).channels.size(), 2u);
  // The other side of the limit in the table: a name of 64 is stored where one of 65 was refused.
  EXPECT_TRUE(store.rename(kAnn, id, std::string(64, 'x')));
  ASSERT_TRUE(store.invite(kAnn, id, kCid));
  // Conflict stands for a pending invitation as well as for a membership, which the table tried
  // with Bob.
  EXPECT_EQ(store.invite(kAnn, id, kCid).error().code, room_code::conflict) << "invited twice";
  ASSERT_TRUE(store.leave(kBob, id));
  EXPECT_TRUE(store.state(kBob).rooms.empty());
}

TEST_F(RoomsStoreTest, ChannelSettingsAtAndOverTheirLimits) {
  const std::string id = room_with_bob();
  // Takes the settings by value and returns the changed copy, so a case can state its one
  // departure from the helper's defaults inline.
  const auto with = [](ChannelSettings s, auto change) {
    change(s);
    return s;
  };
  // Most limits come as a pair, the last value accepted and the first one refused, such as 99 and
  // 100 seats. The names differ from case to case because the channels pile up in one room, where
  // a repeated name of the same kind would be refused as a conflict and hide the rule under test.
  // The names "b5" and "c1" are used again after the loop.
  const struct {
    const char* name;
    ChannelSettings settings;
    bool stored;
  } cases[] = {
      {"another kind", with(text_channel("a"), [](auto& s) { s.kind = "video"; }), false},
      {"an empty name", text_channel(" "), false},
      {"a name of 64", text_channel(std::string(64, 'n')), true},
      {"a name of 65", text_channel(std::string(65, 'n')), false},
      {"a category of 64", with(text_channel("c1"), [](auto& s) { s.category = std::string(64, 'c'); }),
       true},
      {"a category of 65", with(text_channel("c2"), [](auto& s) { s.category = std::string(65, 'c'); }),
       false},
      {"a topic of 512", with(text_channel("t1"), [](auto& s) { s.topic = std::string(512, 't'); }), true},
      {"a topic of 513", with(text_channel("t2"), [](auto& s) { s.topic = std::string(513, 't'); }), false},
      {"99 seats", voice_channel("v1", 99), true},
      {"100 seats", voice_channel("v2", 100), false},
      {"negative seats", voice_channel("v3", -1), false},
      {"8 kbit/s", with(voice_channel("b1"), [](auto& s) { s.bitrate = 8; }), true},
      {"7 kbit/s", with(voice_channel("b2"), [](auto& s) { s.bitrate = 7; }), false},
      {"96 kbit/s", with(voice_channel("b3"), [](auto& s) { s.bitrate = 96; }), true},
      {"97 kbit/s", with(voice_channel("b4"), [](auto& s) { s.bitrate = 97; }), false},
      {"a text channel's odd bit rate", with(text_channel("b5"), [](auto& s) { s.bitrate = 1; }), true},
      {"6 hours of slow mode", with(text_channel("s1"), [](auto& s) { s.slowmode = 21600; }), true},
      {"a second more", with(text_channel("s2"), [](auto& s) { s.slowmode = 21601; }), false},
      {"negative slow mode", with(text_channel("s3"), [](auto& s) { s.slowmode = -1; }), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto made = store.create_channel(kAnn, id, c.settings);
    EXPECT_EQ(static_cast<bool>(made), c.stored);
    // The code is read in the refused cases alone, since a stored channel has no error to give.
    if (!made) {
      EXPECT_EQ(made.error().code, room_code::invalid_channel);
    }
  }
  EXPECT_EQ(store.create_channel(kAnn, id, text_channel("b5")).error().code, room_code::conflict);
  EXPECT_TRUE(store.create_channel(kAnn, id, voice_channel("b5"))) << "names are unique per kind";
  // Both a text and a voice channel are called "b5" by now. The text one was made first, and it is
  // the one the checks below need.
  const std::string b5 = channel_named(id, "b5");
  for (const Channel& c : room(kAnn, id).channels) {
    if (c.id == b5) {
      // The text channel was sent with a bit rate of 1 and is stored with 64: for a text channel
      // an odd rate is replaced, whereas a voice channel with 7 is refused.
      EXPECT_EQ(c.settings.bitrate, 64);
    }
  }

  EXPECT_EQ(store.edit_channel(kAnn, b5, voice_channel("b5")).error().code, room_code::invalid_channel)
      << "a channel keeps its kind";
  // "c1" exists since the case with a category of 64, so an edit is held to the same rule of
  // unique names as a creation.
  EXPECT_EQ(store.edit_channel(kAnn, b5, text_channel("c1")).error().code, room_code::conflict);
  ASSERT_TRUE(
      store.edit_channel(kAnn, b5, with(text_channel("Новости"), [](auto& s) { s.read_only = true; })));
  // Looking the channel up by its new name shows that the edit was stored. The old id then answers
  // room_unavailable, so the edit had kept the id and the deletion removed that very channel.
  ASSERT_TRUE(store.delete_channel(kAnn, channel_named(id, "Новости")));
  EXPECT_EQ(store.delete_channel(kAnn, b5).error().code, room_code::room_unavailable);
}

class ChannelChatTest : public RoomsStoreTest {
 protected:
  // With three messages a page, the four stored in the chat test already spill over to a second
  // page.
  ChannelChatTest() : RoomsStoreTest(3) {}
};

TEST_F(ChannelChatTest, MessagesTheirPagesAndTheirRules) {
  const std::string id = room_with_bob();
  const std::string chat = room(kAnn, id).channels.at(0).id;
  // Sent in this order to one channel. Blank text is refused both before and after a message is
  // stored, and of the four sends just "раз" remains, without the spaces around it.
  const struct {
    const char* text;
    const char* code;  // nullptr: stored
  } sends[] = {
      {"", room_code::invalid_message},
      {" \n\t ", room_code::invalid_message},
      {"  раз  ", nullptr},
      {"", room_code::invalid_message},
  };
  for (const auto& s : sends) {
    SCOPED_TRACE(s.text);
    auto page = store.send(kBob, chat, s.text, "");
    if (s.code) {
      ASSERT_FALSE(page);
      EXPECT_EQ(page.error().code, s.code);
    } else {
      EXPECT_TRUE(page) << page.error().code;
    }
  }
  EXPECT_FALSE(store.send(kBob, chat, std::string(2001, 'x'), ""));
  // 2000 is the longest text stored, and the 2001 before it is refused. This send and "раз" both
  // carry an empty nonce and both are kept, so an empty nonce does not mark a repeat.
  ASSERT_TRUE(store.send(kBob, chat, std::string(2000, 'x'), ""));
  ASSERT_TRUE(store.send(kAnn, chat, "три", "nonce-1"));
  // The repeat succeeds and answers with the newest page, like a first send, so a client that lost
  // the first answer can send again without doubling its message.
  auto again = store.send(kAnn, chat, "три", "nonce-1");
  ASSERT_TRUE(again);
  EXPECT_EQ(texts(*again), (std::vector<std::string>{"раз", std::string(2000, 'x'), "три"}))
      << "a repeated nonce stores nothing";
  ASSERT_TRUE(store.send(kAnn, chat, "четыре", "nonce-2"));

  auto newest = store.history(kBob, chat, std::nullopt);
  ASSERT_TRUE(newest);
  // Four messages are stored and a page holds three, so "раз" drops off the newest page and `more`
  // announces it. Within a page the oldest comes first.
  EXPECT_EQ(texts(*newest), (std::vector<std::string>{std::string(2000, 'x'), "три", "четыре"}));
  EXPECT_TRUE(newest->more);
  // The id given is the page's oldest message, and the answer holds what came before it without
  // that message itself. One message is left, so `more` is now false.
  auto older = store.history(kBob, chat, newest->messages.front().id);
  ASSERT_TRUE(older);
  EXPECT_EQ(texts(*older), std::vector<std::string>{"раз"});
  EXPECT_FALSE(older->more);
  EXPECT_EQ(store.history(kCid, chat, std::nullopt).error().code, room_code::room_unavailable);
  EXPECT_EQ(store.send(kCid, chat, "чужой", "").error().code, room_code::room_unavailable);
}

TEST_F(ChannelChatTest, SlowModeAndReadOnlyHoldMembersButNotTheOwner) {
  const std::string id = room_with_bob();
  ChannelSettings slow = text_channel("медленный");
  slow.slowmode = 3600;
  ASSERT_TRUE(store.create_channel(kAnn, id, slow));
  ChannelSettings news = text_channel("новости");
  news.read_only = true;
  ASSERT_TRUE(store.create_channel(kAnn, id, news));
  const std::string slow_id = channel_named(id, "медленный");
  const std::string news_id = channel_named(id, "новости");

  // `now` does not move in this test, so Bob's second message comes 0 seconds after the first,
  // well inside the 3600 of slow mode. The repeat of "n1" still passes, which requires the nonce
  // to be looked up before slow mode is applied.
  ASSERT_TRUE(store.send(kBob, slow_id, "первое", "n1"));
  EXPECT_EQ(store.send(kBob, slow_id, "второе", "n2").error().code, room_code::slowmode);
  EXPECT_TRUE(store.send(kBob, slow_id, "первое", "n1")) << "a repeat of a stored send is no new message";
  EXPECT_TRUE(store.send(kAnn, slow_id, "раз", "a1"));
  EXPECT_TRUE(store.send(kAnn, slow_id, "два", "a2"));

  EXPECT_EQ(store.send(kBob, news_id, "можно?", "n3").error().code, room_code::read_only);
  EXPECT_TRUE(store.send(kAnn, news_id, "объявление", "a3"));
  EXPECT_TRUE(store.history(kBob, news_id, std::nullopt)) << "a read-only channel is still read";
}

TEST_F(RoomsStoreTest, VoicePlacesComeWithJoinsAndGoWithLeavesLapsesAndKicks) {
  const std::string id = room_with_bob();
  ASSERT_TRUE(store.invite(kAnn, id, kCid));
  ASSERT_TRUE(store.accept(kCid, id));
  ASSERT_TRUE(store.create_channel(kAnn, id, voice_channel("Голос", 2)));
  ASSERT_TRUE(store.create_channel(kAnn, id, voice_channel("Тихая")));
  const std::string voice = channel_named(id, "Голос");
  const std::string quiet = channel_named(id, "Тихая");
  const std::string text = room(kAnn, id).channels.at(0).id;
  // Asks as Ann, who stays in the room throughout. An empty channel is expected to have an entry
  // with an empty list, because at() fails on a missing key. The lambda returns a copy, so nothing
  // refers into the temporary result.
  const auto here = [&](const std::string& channel) { return store.voice_state(kAnn, id)->at(channel); };

  EXPECT_EQ(store.voice_join(kAnn, text, "d-ann").error().code, room_code::invalid_channel);
  auto place = store.voice_join(kBob, voice, "d-bob");
  ASSERT_TRUE(place);
  EXPECT_EQ(place->bitrate, 48);
  EXPECT_EQ(place->room_id, id);
  ASSERT_TRUE(store.voice_join(kAnn, voice, "d-ann"));
  EXPECT_EQ(here(voice), (std::vector<std::string>{kBob, kAnn}));
  EXPECT_TRUE(here(quiet).empty());
  // The channel has two seats, and Bob and Ann hold them. Bob's own rejoin on the next line passes
  // in the same full channel because he already has one of them.
  EXPECT_EQ(store.voice_join(kCid, voice, "d-cid").error().code, room_code::room_full);
  EXPECT_TRUE(store.voice_join(kBob, voice, "d-bob")) << "a seat held is no seat taken";
  EXPECT_EQ(here(voice), (std::vector<std::string>{kBob, kAnn})) << "a rejoin keeps its place in the order";

  // Joining a second channel gives up the place in the first, so Ann moves without an explicit
  // leave and a seat in "Голос" becomes free.
  ASSERT_TRUE(store.voice_join(kAnn, quiet, "d-ann"));
  EXPECT_EQ(here(voice), std::vector<std::string>{kBob}) << "one place a user";
  EXPECT_EQ(here(quiet), std::vector<std::string>{kAnn});

  // A place belongs to a user together with a device id, so Bob's ping from another device finds
  // no place to renew.
  EXPECT_EQ(store.voice_ping(kBob, voice, "d-other").error().code, room_code::room_unavailable);
  // The limit is 25 seconds. Bob joined at 0 and pings at 20, so at 40 his last sign is 20 seconds
  // old and he stays. Ann joined the quiet channel at 0 and sent nothing, so at 40 her place is 40
  // seconds old and gone.
  now += std::chrono::seconds(20);
  ASSERT_TRUE(store.voice_ping(kBob, voice, "d-bob"));
  now += std::chrono::seconds(20);
  EXPECT_EQ(here(voice), std::vector<std::string>{kBob}) << "kept by its ping";
  EXPECT_TRUE(here(quiet).empty()) << "lapsed without pings";
  // A ping does not bring a lapsed place back; that takes a new join.
  EXPECT_EQ(store.voice_ping(kAnn, quiet, "d-ann").error().code, room_code::room_unavailable);

  // Leaving with a device that holds no place reports success and changes nothing, so the list has
  // to be checked to see that Bob is still there.
  EXPECT_TRUE(store.voice_leave(kBob, voice, "d-other"));
  EXPECT_EQ(here(voice), std::vector<std::string>{kBob}) << "another device's leave";
  ASSERT_TRUE(store.voice_join(kCid, voice, "d-cid"));
  // Cid leaves the voice channel by losing the room, with no voice_leave of his own. Time has not
  // moved since the last check, so a lapse cannot be the cause.
  ASSERT_TRUE(store.kick(kAnn, id, kCid));
  EXPECT_EQ(here(voice), std::vector<std::string>{kBob});
  ASSERT_TRUE(store.voice_leave(kBob, voice, "d-bob"));
  EXPECT_TRUE(here(voice).empty());
  EXPECT_TRUE(store.voice_leave(kBob, voice, "d-bob")) << "a second leave";
  EXPECT_EQ(store.voice_state(kDan, id).error().code, room_code::room_unavailable);
}

}  // namespace
}  // namespace korvel::fake
