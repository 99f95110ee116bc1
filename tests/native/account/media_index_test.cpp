// The media index: its bound, and the forgetting and pruning that keep it to current friends.

#include <gtest/gtest.h>

#include "core/session/identity.hpp"

namespace korvel {
namespace {

// Exercises MediaIndex directly, with no server or client behind it. Tests record pairs of peer
// and message id, then read them back through snapshot, which lists the oldest first, or through
// contains. Entries leave in three ways: pushed out by newer ones, dropped with forget_peer, or
// pruned against a list of friends.
Uuid uuid(std::string_view text) {
  auto id = Uuid::parse(text);
  EXPECT_TRUE(id) << text;
  // EXPECT_TRUE does not stop the function, so the fallback keeps a failed parse from
  // dereferencing an empty optional.
  return id ? *id : Uuid{};
}

const Uuid kAnn = uuid("11111111-1111-4111-8111-111111111111");
const Uuid kBob = uuid("22222222-2222-4222-8222-222222222222");
const Uuid kCid = uuid("33333333-3333-4333-8333-333333333333");

User user_with_id(std::string id) {
  User u;
  u.id = std::move(id);
  u.nickname = "n";
  u.display_name = "d";
  u.avatar_id = 1;
  return u;
}

std::vector<MediaRef> fill(MediaIndex& index, std::initializer_list<MediaRef> refs) {
  for (const auto& r : refs)
    index.record(r);
  return index.snapshot();
}

TEST(MediaIndex, TheRingDropsItsOldestEntryBeyondItsCapacity) {
  MediaIndex index;
  // Records one entry more than fits, with ids from 1 to kCapacity + 1, so exactly message 1 must
  // give way and message 2 becomes the front.
  for (std::int64_t id = 1; id <= static_cast<std::int64_t>(MediaIndex::kCapacity) + 1; ++id)
    index.record({kAnn, id});
  auto entries = index.snapshot();
  ASSERT_EQ(entries.size(), MediaIndex::kCapacity);
  EXPECT_EQ(entries.front().message_id, 2);
  EXPECT_EQ(entries.back().message_id, static_cast<std::int64_t>(MediaIndex::kCapacity) + 1);
  EXPECT_FALSE(index.contains(kAnn, 1));
  EXPECT_TRUE(index.contains(kAnn, 2));
}

TEST(MediaIndex, ContainsNeedsThePeerAndTheMessageTogether) {
  MediaIndex index;
  index.record({kAnn, 7});
  EXPECT_TRUE(index.contains(kAnn, 7));
  EXPECT_FALSE(index.contains(kBob, 7));
  EXPECT_FALSE(index.contains(kAnn, 8));
}

TEST(MediaIndex, ForgettingAPeerRemovesAllItsEntriesAndKeepsTheOrderOfTheRest) {
  MediaIndex index;
  // The pair {kAnn, 1} is recorded twice and apart, so removal has to go through the whole ring
  // and not stop at the first match.
  fill(index, {{kAnn, 1}, {kBob, 2}, {kAnn, 3}, {kCid, 4}, {kAnn, 1}, {kBob, 5}});
  index.forget_peer(kAnn);
  EXPECT_EQ(index.snapshot(), (std::vector<MediaRef>{{kBob, 2}, {kCid, 4}, {kBob, 5}}));
}

TEST(MediaIndex, PruningKeepsOnlyTheEntriesOfFriends) {
  const struct {
    const char* name;
    std::vector<std::string> friend_ids;
    std::vector<MediaRef> kept;
  } cases[] = {
      {"one friend gone", {kAnn.hyphenated(), kCid.hyphenated()}, {{kAnn, 1}, {kAnn, 3}, {kCid, 4}}},
      // The server may write ids in any form a UUID takes; the peer is the same.
      {"friend ids in other forms",
       {"{11111111-1111-4111-8111-111111111111}", kBob.simple()},
       {{kAnn, 1}, {kBob, 2}, {kAnn, 3}}},
      {"an id that is no UUID keeps nothing", {"not-a-uuid", kCid.hyphenated()}, {{kCid, 4}}},
      {"no friends", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Pruning removes entries for good, so each case starts from a freshly filled index.
    MediaIndex index;
    fill(index, {{kAnn, 1}, {kBob, 2}, {kAnn, 3}, {kCid, 4}});
    std::vector<User> friends;
    for (const auto& id : c.friend_ids)
      friends.push_back(user_with_id(id));
    index.prune(friends);
    EXPECT_EQ(index.snapshot(), c.kept);
  }
}

}  // namespace
}  // namespace korvel
