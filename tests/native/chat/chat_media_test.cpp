// The bytes of one attachment: the limits of photos and large videos, the codes that purge a chat, the
// photo cache behind the media index, and the index and identity asked again after every wait.

#include <gmock/gmock.h>

#include <limits>

#include "core/session/identity.hpp"
#include "fake_server/media_faults.hpp"
#include "media_fixture.hpp"

namespace korvel::testing {
namespace {

using fake::MediaFault;
using fake::MediaFaultKind;

// No test here records this peer in the media index, so its photos can be fetched but must not be
// cached.
const std::string kStranger = "0b7e29a4-5c1d-4f3e-9a8b-7c6d5e4f3a2b";
// Starts with the PNG signature, whose first byte, 0x89, can't begin a UTF-8 character: the bytes
// must come through raw, not as text.
const std::string kPhoto = "\x89PNG\r\n\x1a\n a photo's bytes";

class ChatMediaTest : public MediaTest {
 protected:
  Answer media(const std::string& peer, std::int64_t id, bool video = false) {
    return chat("chat_media", media_args(peer, id, video));
  }
};

TEST_F(ChatMediaTest, PhotosAndLargeVideosHoldAtTheirCapsAndRefuseAByteMore) {
  sign_in_me("kiwi");
  const std::string path = media_path(kStranger, 7);
  // Both caps are inclusive, and a length is checked as declared and as received, since a chunked
  // body declares none. 9 MiB lies between the two caps, so the same size is refused as a photo
  // and passes as a video: the flag alone decides.
  const struct {
    const char* name;
    bool video;
    MediaFault fault;
    const char* code;  // null: the bytes of the pattern
  } cases[] = {
      {"a photo of 8 MiB", false, {MediaFaultKind::body, kPhotoCap}, nullptr},
      {"a photo of 8 MiB in chunks", false, {MediaFaultKind::chunked, kPhotoCap}, nullptr},
      {"a photo of 8 MiB and a byte in chunks",
       false,
       {MediaFaultKind::chunked, kPhotoCap + 1},
       "invalid_media"},
      // The body behind the declaration is short: read, it would break off as "offline".
      {"8 MiB and a byte declared", false, {MediaFaultKind::declare, kPhotoCap + 1}, "invalid_media"},
      {"8 MiB declared over a short body", false, {MediaFaultKind::declare, kPhotoCap}, "offline"},
      {"a 9 MiB video without the flag", false, {MediaFaultKind::body, 9u << 20}, "invalid_media"},
      {"an empty photo", false, {MediaFaultKind::empty, 0}, "invalid_media"},
      {"a video of 50 MiB", true, {MediaFaultKind::body, kLargeCap}, nullptr},
      {"a video of 9 MiB", true, {MediaFaultKind::chunked, 9u << 20}, nullptr},
      {"a video of 50 MiB and a byte in chunks",
       true,
       {MediaFaultKind::chunked, kLargeCap + 1},
       "invalid_media"},
      {"50 MiB and a byte declared", true, {MediaFaultKind::declare, kLargeCap + 1}, "invalid_media"},
      {"an empty video", true, {MediaFaultKind::empty, 0}, "invalid_media"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    chats.faults().set(path, c.fault);
    Answer a = media(kStranger, 7, c.video);
    if (c.code) {
      EXPECT_EQ(a.kind, Answer::Kind::failure);
      EXPECT_EQ(a.data, c.code);
    } else {
      // Only the first 100 characters are printed, and the next line compares with == inside
      // EXPECT_TRUE, so that a mismatch reports a size and not up to 50 MiB of bytes.
      ASSERT_EQ(a.kind, Answer::Kind::bytes) << a.data.substr(0, 100);
      EXPECT_TRUE(a.data == fake::media_pattern(c.fault.bytes)) << a.data.size() << " bytes";
    }
  }
  EXPECT_TRUE(photos.files().empty()) << "nothing that is not in the index is kept";
}

TEST_F(ChatMediaTest, AnIdBelowOneIsRefusedBeforeAnythingIsSent) {
  sign_in_me("weka");
  // Zero and the lowest 64-bit value are the two ends of the refused range. The empty log shows
  // that the id is judged locally, for photos and videos alike.
  for (std::int64_t id : {std::int64_t{0}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::min()}) {
    for (bool video : {false, true}) {
      SCOPED_TRACE(std::to_string(id) + (video ? ", video" : ", photo"));
      server.clear_log();
      Answer a = media(kStranger, id, video);
      EXPECT_EQ(a.data, "invalid_media");
      EXPECT_TRUE(server.log().empty());
    }
  }
}

// The page is told only once the index and the disk hold nothing more of the chat.
TEST_F(ChatMediaTest, ChatUnavailablePurgesThePeersEntriesAndPhotosBeforeTheCodeIsSeen) {
  // The peer is a real second client, because in the last case it has to end the friendship
  // itself.
  auto mate = new_client();
  const std::string me = sign_in_me("kaka");
  const std::string peer = sign_in(*mate, "kea");
  const std::string other = add_user("tui");
  social.make_friends(me, peer);
  social.make_friends(me, other);
  const std::int64_t id = send_inline(peer, kPhoto);
  enum class Cause { not_found, friendship_ended };
  const struct {
    const char* name;
    Cause cause;
    bool video;
  } cases[] = {
      {"the server lost the message", Cause::not_found, false},
      {"the server lost a large video", Cause::not_found, true},
      {"the friendship ended", Cause::friendship_ended, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const IdentityRef now = identity();
    const Uuid p = uuid(peer), o = uuid(other);
    for (const MediaRef& r : std::initializer_list<MediaRef>{{p, id}, {o, 2}, {p, 3}})
      now->media_index.record(r);
    // Photo 3 is listed in the index and photo 4 is not, yet both must go: the purge removes files
    // by peer and doesn't follow the index entries. The other peer's file must survive it.
    photos.put(cache_key(peer, 3), "cached");
    photos.put(cache_key(peer, 4), "cached");
    photos.put(cache_key(other, 2), "kept");
    if (c.cause == Cause::not_found) {
      chats.faults().set(media_path(peer, id), {MediaFaultKind::unavailable, 0});
    } else {
      // The fault set by the earlier cases would still answer for this path. It is cleared so that
      // the refusal comes from the ended friendship.
      chats.faults().clear(media_path(peer, id));
      ASSERT_EQ(command(*mate, "friend_action", user_id_args("remove", me)).kind, Answer::Kind::json);
    }
    Answer a = media(peer, id, c.video);
    EXPECT_EQ(a.data, "chat_unavailable");
    EXPECT_EQ(now->media_index.snapshot(), (std::vector<MediaRef>{{o, 2}}));
    EXPECT_EQ(photos.files(), (std::map<std::string, std::string>{{cache_key(other, 2), "kept"}}));
    // The index keeps duplicates, so without this the next case would find {o, 2} twice.
    forget_peer_media(*now, o);
  }
}

TEST_F(ChatMediaTest, ASecondViewOfAListedPhotoComesFromTheCache) {
  const std::string peer = signed_in_with_friend("ruru", "hoiho");
  const std::int64_t id = send_inline(peer, kPhoto);
  server.clear_log();
  Answer first = media(peer, id);
  ASSERT_EQ(first.kind, Answer::Kind::bytes) << first.data;
  EXPECT_EQ(first.data, kPhoto);
  EXPECT_EQ(photos.files(), (std::map<std::string, std::string>{{cache_key(peer, id), kPhoto}}));
  Answer second = media(peer, id);
  EXPECT_EQ(second.data, kPhoto);
  // Two views, one request: the second was served from the cache.
  EXPECT_EQ(sent("GET", media_path(peer, id)), 1u);
  // A large video never goes through the cache, even for a listed photo.
  EXPECT_EQ(media(peer, id, true).data, kPhoto);
  // The photo was both listed and cached, yet the video flag sent a new request, and the store
  // count below stays at 1: the cache is neither read nor written on this path.
  EXPECT_EQ(sent("GET", media_path(peer, id)), 2u);
  EXPECT_EQ(photos.stores(), 1);
}

TEST_F(ChatMediaTest, APhotoOutsideTheIndexIsFetchedEveryTimeAndNeverKept) {
  const std::string peer = signed_in_with_friend("takahe", "pukeko");
  const std::int64_t id = send_inline(peer, kPhoto);
  // Leaves a file in the cache, so that the cases below can go wrong in two ways: a hit would
  // bring the requests under two, and a new store would bring the count over one.
  ASSERT_EQ(media(peer, id).data, kPhoto);  // listed: kept
  ASSERT_EQ(photos.stores(), 1);
  const struct {
    const char* name;
    std::function<void()> unlist;
  } cases[] = {
      // A friends refresh drops the peer; its files stay until a purge, but are no longer handed out.
      {"a cached photo whose entry left the index", [&] { forget_peer_media(*identity(), uuid(peer)); }},
      // Another sign-in of the same account: a new index that never listed the message.
      {"a photo never listed in this sign-in",
       [&] {
         ASSERT_EQ(command("logout").kind, Answer::Kind::json);
         sign_in_again("takahe");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.unlist();
    server.clear_log();
    EXPECT_EQ(media(peer, id).data, kPhoto);
    EXPECT_EQ(media(peer, id).data, kPhoto);
    EXPECT_EQ(sent("GET", media_path(peer, id)), 2u);
    EXPECT_EQ(photos.stores(), 1);
  }
}

TEST_F(ChatMediaTest, WithoutACacheListedPhotosAreFetchedEveryTime) {
  // The send still lists the photo in the index, so the missing cache is the only reason for the
  // second request.
  chat_state.photo_cache = nullptr;
  const std::string peer = signed_in_with_friend("kokako", "tieke");
  const std::int64_t id = send_inline(peer, kPhoto);
  server.clear_log();
  EXPECT_EQ(media(peer, id).data, kPhoto);
  EXPECT_EQ(media(peer, id).data, kPhoto);
  EXPECT_EQ(sent("GET", media_path(peer, id)), 2u);
}

TEST_F(ChatMediaTest, AnEntryPurgedDuringTheFetchIsStillShownButNotKept) {
  const std::string peer = signed_in_with_friend("hihi", "piopio");
  for (bool with_cache : {true, false}) {
    SCOPED_TRACE(with_cache ? "with a cache" : "without a cache");
    if (!with_cache) chat_state.photo_cache = nullptr;
    // Sent anew on each pass, because the pass before removed the peer's entries and only a listed
    // photo would be up for keeping.
    const std::int64_t id = send_inline(peer, kPhoto);
    const std::string path = media_path(peer, id);
    server.hold("GET", path);
    auto pending = start_chat("chat_media", media_args(peer, id));
    // The purge must fall after the request has left. Without this wait it could run before the
    // command starts its fetch, and the test would cover a photo that was never listed.
    wait_until_held("GET", path);
    forget_peer_media(*identity(), uuid(peer));
    server.release("GET", path);
    Answer a = pending.get();
    EXPECT_EQ(a.kind, Answer::Kind::bytes);
    EXPECT_EQ(a.data, kPhoto);
    EXPECT_TRUE(photos.files().empty());
  }
}

// A purge that comes while the photo is on its way to the disk: refused at the commit, or, if the commit came
// first, the photo deleted again before the page hears that the chat is gone.
TEST_F(ChatMediaTest, APhotoPurgedWhileItIsStoredIsNotLeftOnDisk) {
  const std::string peer = signed_in_with_friend("kakapo", "kereru");
  // Each case picks the store's hook through a pointer to member. Before the commit, the purge
  // leaves nothing stored, so the count grows by 0; just after it, the photo was stored and must
  // be deleted again, so the count grows by 1.
  const struct {
    const char* name;
    std::function<void()> MemoryPhotoStore::*hook;
    int stores;
  } cases[] = {
      {"the purge before the commit", &MemoryPhotoStore::before_commit, 0},
      {"the purge just after the commit", &MemoryPhotoStore::after_store, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t id = send_inline(peer, kPhoto);
    const IdentityRef me = identity();
    const Uuid p = uuid(peer);
    // The store count runs on across the cases, so each one compares the difference.
    const int stores_before = photos.stores();
    photos.*c.hook = [me, p] { forget_peer_media(*me, p); };
    Answer a = media(peer, id);
    // The hook fires on any store, so it is taken off before the next case installs its own.
    photos.*c.hook = nullptr;
    EXPECT_EQ(a.kind, Answer::Kind::failure);
    // Unlike a purge during the fetch, where the photo is still shown, one that arrives during the
    // store turns the answer into a failure.
    EXPECT_EQ(a.data, "chat_unavailable");
    EXPECT_TRUE(photos.files().empty());
    EXPECT_EQ(photos.stores() - stores_before, c.stores);
  }
}

TEST_F(ChatMediaTest, APhotoIsNeverHandedToAnotherSignIn) {
  const std::string peer = signed_in_with_friend("toroa", "titi");
  const std::int64_t id = send_inline(peer, kPhoto);
  ASSERT_EQ(media(peer, id).data, kPhoto);  // cached
  const auto new_identity = [this] {
    // The new identity has the same account id but is another object with an empty index. The
    // refusals below therefore depend on the sign-in and not on the account.
    edit_state([](SessionState& s) { s.identity = std::make_shared<Identity>(s.identity->account_id); });
  };

  // Read from the cache while the identity changes.
  photos.on_load = new_identity;
  // The photo is listed and cached when this view starts, and the hook swaps the identity during
  // the load, so the identity has to be checked again after the read.
  Answer cached = media(peer, id);
  photos.on_load = nullptr;
  EXPECT_EQ(cached.data, "unauthorized");

  // Fetched while it changes: the photo is neither shown nor kept.
  identity()->media_index.record({uuid(peer), id});
  const std::string path = media_path(peer, id);
  // With the file still cached, the view would be a hit, no request would go out and the wait for
  // the held one would be in vain. The entry recorded above makes the photo one that would
  // otherwise be kept.
  photos.entries.clear();
  server.hold("GET", path);
  auto pending = start_chat("chat_media", media_args(peer, id));
  wait_until_held("GET", path);
  new_identity();
  server.release("GET", path);
  EXPECT_EQ(pending.get().data, "unauthorized");
  EXPECT_TRUE(photos.files().empty());
}

}  // namespace
}  // namespace korvel::testing
